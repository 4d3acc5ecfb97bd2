// The main window on a real display under a window manager (Xvfb and openbox),
// where the window has a frame that the offscreen tests never see.
#include "RegistrySettings.h"
#include "ShellTestSupport.h"
#include "frmMain.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace shelltest;

// A display of 1024 x 768 of its own with openbox managing it, for one test.
class ManagedDisplay {
public:
    ManagedDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            m_error = QStringLiteral("Xvfb and openbox are needed (scripts/install-deps.sh installs them)");
            return;
        }
        // The server picks a free display and writes its number once it takes connections.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        const QString number = testsupport::NextLine(m_server);
        if (number.isEmpty()) {
            m_error = QStringLiteral("Xvfb did not start");
            return;
        }
        m_display = QLatin1Char(':') + number;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.setProcessChannelMode(QProcess::SeparateChannels);
        // The start-up command runs once openbox manages the screen.
        m_manager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                  QStringLiteral("echo managing")});
        // (It writes its own notes there too.)
        QStringList said;
        for (QString line = testsupport::NextLine(m_manager); line != QLatin1String("managing");
             line = testsupport::NextLine(m_manager)) {
            if (line.isEmpty()) {
                m_error = QStringLiteral("openbox did not start: ") + said.join(QLatin1Char('|'));
                return;
            }
            said << line;
        }
    }

    ~ManagedDisplay()
    {
        for (QProcess* p : {&m_manager, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
    }

    QString error() const { return m_error; }

    // What a program needs to show on this display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    QString m_error;
};

void keepPlacement(const QList<std::pair<const char*, QVariant>>& values)
{
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::UserRoot, frmMain::PlacementKey());
    for (const auto& [name, value] : values)
        reg.SetValue(QLatin1String(name), value, RegistrySettings::NumberValue);
}

QString keptPlacement()
{
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::UserRoot, frmMain::PlacementKey());
    QStringList values;
    for (const char* name : {"Left", "Top", "Width", "Height", "Maximised"})
        values << reg.GetValue(QLatin1String(name)).toString();
    return values.join(QLatin1Char(' '));
}

}  // namespace

// The kept placement is the window's outer edges, frame and title bar
// included: a window framed by the window manager opens where and as large as
// it was closed, start after start, also when it opens maximised and is then
// restored (it grew by its frame at every start).
TEST_F(ShellTest, TheWindowOpensAsItWasClosedFrameIncludedStartAfterStart)
{
    ManagedDisplay display;
    ASSERT_TRUE(display.error().isEmpty()) << display.error().toStdString();
    NewDatabaseFolder();
    // 50, 30, 900 x 650 pixels, in twips.
    keepPlacement({{"Left", 750}, {"Top", 450}, {"Width", 13500}, {"Height", 9750}});
    const std::string kept = "750 450 13500 9750 0";
    struct Start {
        bool maximised;
        const char* shown;
    };
    for (const Start& start : {Start{false, "50 30 900 650"}, Start{false, "50 30 900 650"},
                               Start{true, " maximised"}}) {
        SCOPED_TRACE(start.maximised ? "opened maximised" : "opened normal");
        keepPlacement({{"Maximised", start.maximised}});
        QProcess desk;
        ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("QuorvelDesk"),
                                         {QStringLiteral("placement"), testsupport::BinDir()}, display.environment()),
                  QStringLiteral("open"));
        desk.write("\n");
        const std::string shown = testsupport::NextLine(desk).toStdString();
        if (start.maximised)
            EXPECT_TRUE(shown.ends_with(start.shown)) << shown;
        else
            EXPECT_EQ(shown, start.shown);
        desk.write("\n");
        EXPECT_EQ(testsupport::NextLine(desk).toStdString(), "50 30 900 650") << "restored";
        desk.write("\n");
        EXPECT_EQ(testsupport::NextLine(desk).toStdString(), "closed");
        desk.closeWriteChannel();
        ASSERT_TRUE(desk.waitForFinished(30000));
        EXPECT_EQ(keptPlacement().toStdString(), kept);
    }
}
