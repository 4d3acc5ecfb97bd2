#pragma once
// The pet photo strip of the customers screen's pet tab: a thumbnail of one
// of the pet's photos and the buttons and number box that page through them.
// A click on the thumbnail opens one more photo window on the same photo; the
// strip picks up that window's changes when its list is reloaded.
class frmMasterChildren;

namespace petphotostrip {

// Makes the strip's extra parts before the definitions place the screen's
// extra controls ("of", the photo hints' label family).
void Build(frmMasterChildren& screen);
// Connects the strip's events and gives it its texts, once the screen is set up.
void Wire(frmMasterChildren& screen);

void imgPhoto_Click(frmMasterChildren& screen);
void txtPhotoNbr_LostFocus(frmMasterChildren& screen);
// Shows the photo hints (display labels 2 and 3) for the entry shown: on the
// pet tab only, 3 when the entry has a path, 2 when it has none and the
// thumbnail is enabled.
void ShowPhotoHints(frmMasterChildren& screen);

}  // namespace petphotostrip
