/*
 * Works out, as plain data, what an edit mode shows and enables, and builds the caption text that
 * goes with it. The layout depends only on the mode and three permissions, so finished layouts are
 * kept per thread and handed out as copies. The caption takes two steps: the template is expanded
 * with field values first, and that result, possibly empty, is then joined with the object and
 * mode names.
 */
#include "EditModes.h"

#include "QuorvelStrings.h"
#include "ZXError.h"

EditModeLayout EditModeLayoutFor(int iEditMode, const QString& sAllowedActions, std::optional<bool> bDeleteAllowed,
                                 std::optional<bool> bNewAllowed)
{
    // Must come before the cache lookup, because iEditMode is used there as an array index.
    if (iEditMode < EditModeNone || iEditMode > EditModeSearch)
        zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);

    const bool any = iEditMode != EditModeNone;
    bool N = any && sAllowedActions.contains(QLatin1Char('N'));
    const bool S = any && sAllowedActions.contains(QLatin1Char('S'));
    bool D = any && sAllowedActions.contains(QLatin1Char('D'));
    // A flag can only take a permission away: true without the letter D in sAllowedActions still
    // leaves D off.
    if (bDeleteAllowed)
        D = D && *bDeleteAllowed;
    if (bNewAllowed)
        N = N && *bNewAllowed;

    // The layouts are few and asked for at every record shown: each is built once.
    thread_local std::optional<EditModeLayout> built[EditModeSearch + 1][8];
    // The key uses the permissions after narrowing, so different arguments with the same outcome
    // share an entry. N and S without D give 4 + 2 = 6.
    std::optional<EditModeLayout>& cached = built[iEditMode][(N ? 4 : 0) | (S ? 2 : 0) | (D ? 1 : 0)];
    if (cached)
        return *cached;

    const bool view = iEditMode == EditModeView;
    const bool add = iEditMode == EditModeNew;
    const bool edit = iEditMode == EditModeEdit;
    const bool search = iEditMode == EditModeSearch;

    EditModeLayout l;
    auto menu = [&](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names)
            l.menuVisible.insert(QLatin1String(n), on);
    };
    menu({"mnuFileNew", "mnuRightNew"}, (view || search) && N);
    menu({"mnuFileDelete", "mnuRightDelete"}, view && D);
    menu({"mnuFileClose", "mnuFileBar0"}, any);
    // In view mode this needs S together with D or N; S alone leaves it hidden.
    menu({"mnuRightBar0"}, (view && S && (D || N)) || edit || (search && N));
    menu({"mnuFileFilter", "mnuRightFilter", "mnuFileBar1"}, ((view || add) && S) || search);
    menu({"mnuRightBar1"}, add && S);
    menu({"mnuFileSave", "mnuRightSave", "mnuFileUndo", "mnuRightUndo", "mnuFileBar2"}, add || edit);

    l.buttonEnabled.insert(QStringLiteral("New"), (view || search) && N);
    l.buttonEnabled.insert(QStringLiteral("DefineFilter"), (view || add) && S);
    l.buttonEnabled.insert(QStringLiteral("ApplyFilter"), search);
    l.buttonEnabled.insert(QStringLiteral("Delete"), view && D);
    l.buttonEnabled.insert(QStringLiteral("Save"), add || edit);
    l.buttonEnabled.insert(QStringLiteral("Undo"), add || edit);

    l.filterCaptionId = search ? 1007 : 1002;
    l.resetStatus = !search;
    cached = l;
    return l;
}

QString ExpandCaptionTemplate(const QString& sTemplate, const std::function<QString(int iFieldId)>& valueOf)
{
    QString text = sTemplate;
    bool anyValue = false;
    qsizetype from = 0;
    for (;;) {
        // With "~12~ / ~7~" and the values "Ann" and "", the first pass leaves "Ann / ~7~" and
        // sets from to 3, and the second gives "Ann / ". A "~" without a partner ends the loop and
        // stays as text.
        const qsizetype open = text.indexOf(QLatin1Char('~'), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('~'), open + 1);
        if (close < 0)
            break;
        bool ok = false;
        const int id = text.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
        // An empty placeholder "~~" fails here too, since an empty string does not convert to a
        // number.
        if (!ok)
            zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
        const QString value = valueOf(id);
        if (!value.isEmpty())
            anyValue = true;
        text.replace(open, close - open + 1, value);
        // Continuing behind the inserted value keeps a "~" inside it from being taken for a
        // placeholder.
        from = open + value.size();
    }
    // A template without placeholders also gives an empty string, because only a non-empty value
    // sets anyValue.
    return anyValue ? text : QString();
}

QString EditModeCaption(const QString& sObjectName, const QString& sExpanded, const QString& sModeName)
{
    QString caption = sObjectName;
    if (!sExpanded.isEmpty())
        caption += QStringLiteral(": ") + sExpanded;
    return caption + QStringLiteral(" [") + sModeName + QLatin1Char(']');
}
