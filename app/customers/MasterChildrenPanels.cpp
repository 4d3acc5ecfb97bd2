// The customers screen's panels and pet details: the report list, the pet's
// age and vaccinations (the pet's photos: PetPhotoStrip.cpp; the invoice's
// lines: InvoiceLines.cpp; the appointment's services: ApptServiceLines.cpp).
// The cascade and the tab switch call these at fixed points; each fills its
// own panel.
#include "frmMasterChildren.h"

void frmMasterChildren::FillReportCombo() {}

void frmMasterChildren::CalculatePetAge() {}

void frmMasterChildren::FillPetVaccGrid() {}

