#pragma once
// The customers screen's rules for inactive customers and deceased pets, and
// the field ids its procedures name.
class frmMasterChildren;

namespace custfld {
constexpr int CustomerInactive = 30;
constexpr int Postcode = 99;
constexpr int City = 100;
constexpr int State = 102;
constexpr int ZipOrRegion = 104;
constexpr int Email = 170;
constexpr int ReminderMethod = 220;
constexpr int Reminders = 230;
constexpr int GroomAlert = 525;
constexpr int PetType = 530;
constexpr int PetDeceased = 535;
constexpr int Breed = 540;
constexpr int PetBorn = 580;
constexpr int ApptId = 1500;
constexpr int ApptGroomer = 1520;
constexpr int ApptDate = 1530;
constexpr int ApptStart = 1540;
constexpr int ApptReminder = 1550;
constexpr int ApptGroomStyle = 1580;
constexpr int ApptDuration = 1582;
constexpr int ApptSeriesId = 1585;
constexpr int ApptRecurring = 1587;
constexpr int ApptIntervalNbr = 1588;
constexpr int ApptIntervalUnit = 1589;
constexpr int ApptStatus = 1590;
constexpr int ApptCancelReason = 1600;
constexpr int ApptInvoiceId = 1610;
constexpr int ApptServices = 1620;
constexpr int ApptServicesTax1 = 1630;
constexpr int ApptServicesTax2 = 1640;
constexpr int ApptDiscount = 1700;
constexpr int ApptSubTotal = 1710;
constexpr int ApptTax1 = 1735;
constexpr int ApptTax2 = 1737;
constexpr int ApptTotal = 1740;
constexpr int InvoiceNbr = 2010;
constexpr int InvoiceSubTotal = 2040;
constexpr int InvoiceTax1 = 2045;
constexpr int InvoiceTax2 = 2047;
constexpr int InvoiceTotal = 2050;
constexpr int InvoicePrinted = 2055;
// Looked up once when the screen is built.
constexpr int Cached[] = {30,   99,   100,  102,  104,  170,  220,  230,  525,  530,  535,  540,  580,  1550,
                          1580, 1590, 1620, 1630, 1640, 1700, 1710, 1735, 1737, 1740, 2040, 2045, 2047, 2050, 2055};
}  // namespace custfld

namespace basMain {

// Whether the screen may switch to iEditMode on kind iKind: asks 5031 (an
// inactive customer) or 5029 (a deceased pet) before the first change, and
// refuses a new pet, appointment or invoice of an inactive customer (5032) and
// a new appointment of a deceased pet (5030). False leaves everything as it was.
bool MasterChildrenForm_EditModeRules(frmMasterChildren& screen, int iEditMode, int iKind);

}  // namespace basMain
