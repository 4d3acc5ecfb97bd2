// The secret store kept in memory for the session is one state only if exactly
// one loaded object defines it: a second copy (a static library linked into both
// the program and a shared library) splits it as soon as either stops exporting
// its symbols, and a password given at one prompt is then missing at the next.
#include "SecretStore.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

namespace {

// Whether the ELF file defines any function or object of the secret store, in its
// full symbol table or its dynamic one.
bool definesSecretStore(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    if (data.size() < qsizetype(sizeof(Elf64_Ehdr)) || !data.startsWith("\x7f" "ELF") || data[EI_CLASS] != ELFCLASS64)
        return false;
    const char* base = data.constData();
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (eh->e_shoff == 0 || eh->e_shoff + qint64(eh->e_shnum) * sizeof(Elf64_Shdr) > quint64(data.size()))
        return false;
    const auto* sh = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sh[i].sh_type != SHT_SYMTAB && sh[i].sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr& strs = sh[sh[i].sh_link];
        const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + sh[i].sh_offset);
        const qsizetype count = sh[i].sh_size / sizeof(Elf64_Sym);
        for (qsizetype k = 0; k < count; ++k) {
            if (syms[k].st_shndx == SHN_UNDEF || syms[k].st_name >= strs.sh_size)
                continue;
            const char* name = base + strs.sh_offset + syms[k].st_name;
            if (std::strncmp(name, "_ZN7secrets", 11) == 0)
                return true;
        }
    }
    return false;
}

int collect(dl_phdr_info* info, size_t, void* out)
{
    const QString name = QString::fromLocal8Bit(info->dlpi_name);
    static_cast<QStringList*>(out)->append(name.isEmpty() ? QStringLiteral("/proc/self/exe") : name);
    return 0;
}

QStringList definers(const QStringList& files)
{
    QStringList out;
    for (const QString& file : files)
        if (definesSecretStore(file))
            out << QFileInfo(file).fileName();
    return out;
}

}  // namespace

TEST(SecretStoreCopies, OneLoadedObjectDefinesTheStoreInAProcessUsingTheDataLayer)
{
    QStringList loaded;
    dl_iterate_phdr(collect, &loaded);
    const QStringList found = definers(loaded);
    ASSERT_EQ(found.size(), 1) << found.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("libPlatformSecrets"))) << found.first().toStdString();
}

TEST(SecretStoreCopies, TheProgramsAndTheirLibrariesHoldOneCopy)
{
    const QDir bin(testsupport::BinDir());
    QStringList files{bin.filePath(QStringLiteral("Quorvel")), bin.filePath(QStringLiteral("Backup"))};
    for (const QString& lib : bin.entryList({QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files))
        files << bin.filePath(lib);
    ASSERT_TRUE(QFileInfo::exists(files.first()));
    EXPECT_EQ(definers(files), QStringList{QStringLiteral("libPlatformSecrets.so")});
}
