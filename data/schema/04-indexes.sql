-- Indexes the named commands need once the tables are large.

-- By date and groomer: a day's reads, and the overlap check of one groomer's day.
CREATE INDEX ixAppointmentDate ON Appointment (aptDate, aptGroomerId);
-- The booked appointments by date, for the past ones that start-up counts; only
-- booked ones, so the other reads keep their plans and the index stays small.
CREATE INDEX ixAppointmentBooked ON Appointment (aptDate) WHERE aptStatusSid = 1;
CREATE INDEX ixAppointmentPet ON Appointment (aptPetId);
CREATE INDEX ixAppointmentSeries ON Appointment (aptRecurringAppt, aptDate);
CREATE INDEX ixAppointmentInvoice ON Appointment (aptInvoiceId);
CREATE INDEX ixAppointmentServicesAppt ON AppointmentServices (apsApptId);
CREATE INDEX ixPetCustomer ON Pet (petCustId);
CREATE INDEX ixPetVaccinationsPet ON PetVaccinations (pvcPetId);
CREATE INDEX ixInvoiceCustomer ON Invoice (invCustId);
CREATE INDEX ixInvoiceProductsInvoice ON InvoiceProducts (ipdInvId);
CREATE INDEX ixListValuesType ON ListValues (lstTypeId, lstValue);
CREATE INDEX ixAlertTypeMethod ON Alert (altTypeSid, altMethodSid);
CREATE INDEX ixEmployeeUnavailTimesDate ON EmployeeUnavailTimes (eutDate, eutEmployeeId);
-- The series due for creation: active ones by next due date.
CREATE INDEX ixRecurringAppointmentDue ON RecurringAppointment (rapActive, rapNextDue);
-- The start-up's tidy-up looks for customers and pets without a name: these
-- hold only such rows (hardly ever any), so it finds them without reading the
-- tables.
CREATE INDEX ixCustomerBlankName ON Customer (cstId) WHERE trim(cstLName) = '' OR trim(cstLName) IS NULL;
CREATE INDEX ixPetBlankName ON Pet (petId) WHERE trim(petName) = '' OR trim(petName) IS NULL;
