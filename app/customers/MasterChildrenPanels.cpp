// The customers screen's panels and pet details: the report list, the pet's
// age and vaccinations, the invoice's lines and the appointment's groom styles
// and services (the pet's photos: PetPhotoStrip.cpp). The cascade and the
// tab switch call these at fixed points; each fills its own panel.
#include "frmMasterChildren.h"

void frmMasterChildren::FillInvoiceGrids() {}

void frmMasterChildren::FillServiceGrid(int, int) {}
