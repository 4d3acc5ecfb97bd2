#pragma once
// What a record screen's edit mode switches: its toolbar buttons, the shared
// File and right-click menu items and its caption. Pure functions, so the
// table is checked without windows; basFormSetup applies them.
#include "FormDefs.h"

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// Edit modes.
inline constexpr int EditModeNone = 0;
inline constexpr int EditModeView = 1;
inline constexpr int EditModeNew = 2;
inline constexpr int EditModeEdit = 3;
inline constexpr int EditModeSearch = 4;

struct EditModeLayout {
    // Menu item name -> visible (only the items the mode switches).
    QMap<QString, bool> menuVisible;
    // Toolbar button key -> enabled (only the buttons the mode switches).
    QMap<QString, bool> buttonEnabled;
    // String id of the caption of mnuFileFilter and mnuRightFilter (1002 or 1007).
    qint32 filterCaptionId = 1002;
    // Whether the status text goes back to "Ready." (not while searching).
    bool resetStatus = true;
};

// The layout of mode 0..4 for the allowed actions (letters N, S, D), each
// optional flag narrowing its permission. Raises 9 for a mode outside 0..4.
EditModeLayout EditModeLayoutFor(int iEditMode, const QString& sAllowedActions,
                                 std::optional<bool> bDeleteAllowed = std::nullopt,
                                 std::optional<bool> bNewAllowed = std::nullopt);

// The caption template expanded: each "~id~" replaced by valueOf(id); inserted
// values are not searched again. Empty when every value was empty. Raises 13
// when a placeholder is not a number.
QString ExpandCaptionTemplate(const QString& sTemplate, const std::function<QString(int iFieldId)>& valueOf);

// "<name>: <expanded>  [<mode text>]", without ": <expanded>" when that is empty.
QString EditModeCaption(const QString& sObjectName, const QString& sExpanded, const QString& sModeName);
