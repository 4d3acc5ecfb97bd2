#include "WidgetFactory.h"

#include "Common.h"
#include "DefinitionScreen.h"
#include "NullableDateTimeEdit.h"
#include "QuorvelStrings.h"
#include "Twips.h"
#include "ZXError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace WidgetFactory {

namespace {

[[noreturn]] void alreadyLoaded()
{
    zx::Raise(360, QStringLiteral("Object already loaded"), quorvel::ProductName);
}

void checkIndex(const DefinitionScreen& s, int i)
{
    if (i < 0 || i > MaxControlIndex || s.FieldControl(i))
        alreadyLoaded();
}

// The family's height, but never less than the font needs.
int heightFor(QWidget* w, int twipsHeight)
{
    return qMax(twips::ToPixels(twipsHeight, w), w->minimumSizeHint().height());
}

template <class W>
W* make(DefinitionScreen& s, const char* family, int i)
{
    auto* w = new W(s.FieldContainer());
    w->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(family)).arg(i));
    w->setProperty("ControlIndex", i);
    w->hide();
    return w;
}

class KeyFilterValidator : public QValidator {
public:
    KeyFilterValidator(KeyFilter filter, QObject* parent) : QValidator(parent), m_filter(filter) {}

    State validate(QString& input, int&) const override
    {
        Common common;
        QString built;
        for (const QChar c : input) {
            int key = c.unicode();
            bool ok = false;
            switch (m_filter) {
            case KeyFilter::WholeNumber: ok = common.ValidateWholeNumberKeyPress(key); break;
            case KeyFilter::Currency: ok = common.ValidateCurrencyKeyPress(key, built, false); break;
            case KeyFilter::CurrencyNegative: ok = common.ValidateCurrencyKeyPress(key, built, true); break;
            case KeyFilter::Date: ok = common.ValidateDateKeyPress(key); break;
            case KeyFilter::Time: ok = common.ValidateTimeKeyPress(key); break;
            }
            if (!ok)
                return Invalid;
            built += c;
        }
        return Acceptable;
    }

private:
    KeyFilter m_filter;
};

}  // namespace

QWidget* CreateFieldControl(DefinitionScreen& s, CtlType type, int i)
{
    checkIndex(s, i);
    switch (type) {
    case CtlType::Text: {
        auto* w = make<QLineEdit>(s, "txtData", i);
        w->resize(w->width(), heightFor(w, TextHeight));
        QObject::connect(w, &QLineEdit::textEdited, &s, [&s, i] { emit s.FieldEdited(i); });
        s.txtData.insert(i, w);
        return w;
    }
    case CtlType::Combo: {
        auto* w = make<QComboBox>(s, "cboData", i);
        w->setEditable(true);
        w->setInsertPolicy(QComboBox::NoInsert);
        w->resize(w->width(), heightFor(w, ComboHeight));
        QObject::connect(w, &QComboBox::activated, &s, [&s, i] { emit s.FieldEdited(i); });
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, &s, [&s, i] { emit s.FieldEdited(i); });
        s.cboData.insert(i, w);
        return w;
    }
    case CtlType::Check: {
        auto* w = make<QCheckBox>(s, "chkData", i);
        w->setTristate(true);
        w->resize(twips::ToPixels(CheckWidth, w), heightFor(w, CheckHeight));
        // The user only ever ticks and unticks; the third state is the program's.
        QObject::connect(w, &QCheckBox::clicked, &s, [&s, w, i] {
            if (w->checkState() == Qt::PartiallyChecked)
                w->setCheckState(Qt::Checked);
            emit s.FieldEdited(i);
        });
        s.chkData.insert(i, w);
        return w;
    }
    case CtlType::Date: {
        auto* w = make<NullableDateTimeEdit>(s, "dteData", i);
        w->resize(w->width(), heightFor(w, DateHeight));
        QObject::connect(w, &NullableDateTimeEdit::userChanged, &s, [&s, i] { emit s.FieldEdited(i); });
        s.dteData.insert(i, w);
        return w;
    }
    case CtlType::Memo: {
        auto* w = make<QPlainTextEdit>(s, "memData", i);
        w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        w->setToolTip(quorvel::ResourceStringOrEmpty(8020));
        // The engine writes with the signals blocked, so this is the user.
        QObject::connect(w, &QPlainTextEdit::textChanged, &s, [&s, i] { emit s.FieldEdited(i); });
        s.memData.insert(i, w);
        return w;
    }
    case CtlType::Option: {
        auto* w = make<QGroupBox>(s, "ogpData", i);
        auto* group = new QButtonGroup(w);
        QObject::connect(group, &QButtonGroup::buttonClicked, &s, [&s, i] { emit s.FieldEdited(i); });
        s.ogpData.insert(i, w);
        s.ogpButtons.insert(i, group);
        return w;
    }
    case CtlType::None:
        break;
    }
    zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
}

QLabel* CreateLabel(DefinitionScreen& s, int i)
{
    if (i < 0 || i > MaxControlIndex || s.lblData.contains(i))
        alreadyLoaded();
    auto* w = make<QLabel>(s, "lblData", i);
    s.lblData.insert(i, w);
    return w;
}

QPushButton* CreateButton(DefinitionScreen& s, int i)
{
    if (i < 0 || i > MaxControlIndex || s.btnData.contains(i))
        alreadyLoaded();
    auto* w = make<QPushButton>(s, "btnData", i);
    w->resize(w->width(), heightFor(w, ButtonHeight));
    s.btnData.insert(i, w);
    return w;
}

QRadioButton* CreateOptionButton(DefinitionScreen& s, int group, int obtIndex)
{
    QGroupBox* box = s.ogpData.value(group);
    const qint64 key = qint64(group) * 10 + obtIndex;
    if (!box || key > std::numeric_limits<qint32>::max() || s.optData.contains(int(key)))
        alreadyLoaded();
    auto* w = new QRadioButton(box);
    w->setObjectName(QStringLiteral("optData%1").arg(key));
    s.optData.insert(int(key), w);
    s.ogpButtons.value(group)->addButton(w, obtIndex);
    return w;
}

void InstallKeyFilter(QLineEdit* box, KeyFilter filter)
{
    box->setValidator(new KeyFilterValidator(filter, box));
}

}  // namespace WidgetFactory
