#pragma once
// The single-record dialog: one record of a definition-driven form, with no
// list, toolbar, search or delete. The calendar opens it for a groomer's
// unavailable time (form 14): new with the cell's values preset, or an existing
// one by its key. OK saves and closes, Save then New saves and starts another,
// Cancel (Esc, the close box) closes without saving or asking.
#include "RecordDialog.h"

#include <QSize>

class QFrame;
class QPushButton;

class frmOneRecord : public RecordDialog {
    Q_OBJECT
public:
    explicit frmOneRecord(QWidget* owner = nullptr);

    // Opens a new dialog on iFormId modally and returns when it has closed:
    // in NEW (2) with sDefaultValues preset ("~30~5~20~2026-03-02..."), or in
    // VIEW (1) on the record sKeyId. False when it could not open (a record
    // that is gone has been reported). The caller makes itself the form
    // engine's current form again afterwards.
    static bool Open(int iFormId, int iEditMode, const QString& sKeyId, const QString& sDefaultValues,
                     QWidget* owner = nullptr);

    // --- ScreenForm ------------------------------------------------------------
    bool pDataEntered() const override { return m_dataEntered; }
    void setPDataEntered(bool b) override { m_dataEntered = b; }
    bool View() override { return View(m_keyId); }
    virtual bool View(const QString& sKeyValue);
    bool Save() override;
    bool NewRecord() override;
    void RefreshDataLists() override;
    void SetDataChangedFlag(int iControlIndex, bool bUpdateMode) override;

    void setPKeyId(const QString& sKeyId) { m_keyId = sKeyId; }
    void setPDefaultValues(const QString& sDefaultValues) { m_defaultValues = sDefaultValues; }
    void setPCustId(qint64 lCustId) { m_custId = lCustId; }

    // The buttons' actions, as the buttons run them.
    void cmdOK_Click();
    void cmdSaveNew_Click();
    void cmdCancel_Click() override;

    QFrame* fraOptions;
    QWidget* Picture1;
    QPushButton* cmdSaveNew;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool BuildScreen() override;
    bool RememberWindowSize() const override { return false; }

    // The steps of the load a dialog with more to it adds to. The plan the
    // controls are built from.
    virtual void FillPlan(RecordScreenPlan& plan);
    // The client area in twips when the form row gives none.
    virtual QSize DefaultSize() const { return {6120, 5010}; }
    // After the controls are built and wired; false ends the load there, the
    // dialog open with nothing more set up.
    virtual bool SetUp();
    // The record opened for the edit mode: false when it could not be.
    virtual bool OpenRecord();
    void resizeEvent(QResizeEvent* event) override;
    void placeFrames();

    // The field events of the families: key filters, focus colours, changes.
    void wireFieldEvents();
    // The family's change or click: the hook, the changed mark, pDataEntered,
    // VIEW to EDIT.
    void fieldChanged(int i, bool bWithHook);
    // What a user's change of field i does before it is marked; false leaves
    // it unmarked. The single-record dialog asks the rules' hook.
    virtual bool FieldEvent(int i);

private:
    QString m_keyId;
    QString m_defaultValues;
    qint64 m_custId = 0;
    bool m_dataEntered = false;
};
