#pragma once
// The pet photo window (form 15): one pet's photos at full size, one at a
// time, with their captions; photos are added (only the path is stored),
// removed (the file stays on disk), captioned and printed. A new window opens
// at every click of the customers screen's thumbnail, each with its own copy
// of the list; it tells that screen nothing, the screen reloads on activation.
#include "DefinitionScreen.h"
#include "PetPhotos.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class frmPhoto : public DefinitionScreen {
    Q_OBJECT
public:
    static constexpr int FormId = 15;

    explicit frmPhoto(QWidget* parent = nullptr);

    // Creates, loads and shows one more window on the pet, at photo number
    // sPhotoNbr; nullptr when it could not be built (already reported).
    static frmPhoto* Open(const QString& sPetName, const QString& sPetId, const QString& sPhotoNbr);

    void setPPetName(const QString& name);
    QString pPetId() const { return m_petId; }
    void setPPetId(const QString& id);
    void setPPhotoNbr(const QString& nbr);

    bool LoadPetPhotoList();
    bool DisplayPetPhoto();

    void btnMoveFirst_Click();
    void btnMovePrevious_Click();
    void btnMoveNext_Click();
    void btnMoveLast_Click();
    void txtPhotoNbr_LostFocus();
    void txtCaption_LostFocus();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdPrint_Click();

    QVector<PetPhotoEntry> PhotoList;
    qint64 DesignHeight = 0;  // twips, taken once at load
    qint64 DesignWidth = 0;

    QWidget* picButtons = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    QWidget* picPhotoBtns = nullptr;
    QToolButton* btnMoveFirst = nullptr;
    QToolButton* btnMovePrevious = nullptr;
    QLineEdit* txtPhotoNbr = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblPhotoTotal = nullptr;
    QToolButton* btnMoveNext = nullptr;
    QToolButton* btnMoveLast = nullptr;
    QLineEdit* txtCaption = nullptr;
    QLabel* lblFilename = nullptr;
    QLabel* picPhoto = nullptr;

protected:
    bool BuildScreen() override;
    bool RememberWindowSize() const override { return false; }
    // The size the window last took (its design size or the one fitted to the
    // picture), so arranging the windows (Cascade) keeps it.
    QSize sizeHint() const override;

private:
    void page(petphotos::Step step, const char* label);
    void fitToPicture();
    // The largest picture the window can show without growing past the work
    // area (or, maximised or minimised, past its own size).
    QSize pictureRoom();

    QString m_petId;
    bool m_warnMissing = false;
    QSize m_fitted;
};
