#pragma once
// The accounting export dialog: the user ticks the areas of data to export and,
// for each, whether only records never exported before or all of them go out,
// picks the file and runs the data layer's export. The dialog lists the user's
// earlier exports of the same kind, newest first, and stays open for another.
// Kind "Q" writes a QuickBooks import file; "M" (MYOB) is offered by the data
// layer in name only and writes an empty file.
#include <QDialog>
#include <QDate>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmDataExport : public QDialog {
    Q_OBJECT
public:
    explicit frmDataExport(QWidget* parent = nullptr);

    // The kind, "Q" or "M"; set before Load.
    void setPExportType(const QString& type) { m_exportType = type; }
    QString pExportType() const { return m_exportType; }

    // Texts, caption, logo and the log list; errors are reported and the dialog
    // still opens.
    void Load();

    // The main window's export menu items: one modal dialog of the kind.
    static void ShowExport(const QString& sExportType);

    // One area of data: its box and its option pair (0 new records only, 1 all).
    struct Area {
        QCheckBox* chk = nullptr;
        QRadioButton* opt[2] = {nullptr, nullptr};
        QButtonGroup* group = nullptr;
    };
    enum AreaIndex { Customers, Products, Services, Vendors, Invoices, AreaCount };
    const Area& area(int a) const { return m_areas[a]; }
    QListWidget* logList() const { return lstLog; }
    QPushButton* exportButton() const { return cmdExport; }

    // The file name the save dialog proposes for the kind on date: "QuickBooks
    // d-mmm-yyyy.iif" for "Q", none otherwise.
    static QString ProposedFileName(const QString& sExportType, const QDate& date);
    // The folder the save prompt opens in: "Export" in the program's folder,
    // made on first use; where the program's folder is not writable, "Export" in
    // the user's data folder. Empty when neither can be made.
    static QString ExportFolder(const QString& sProgramFolder);

public slots:
    void cmdExport_Click();

private:
    void FillLog();
    void chkArea_Click(int a);

    QString m_exportType = QStringLiteral("Q");
    Area m_areas[AreaCount];
    QLabel* picQB = nullptr;
    QLabel* picMYOB = nullptr;
    QLabel* lblBlurb = nullptr;
    QListWidget* lstLog = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
};
