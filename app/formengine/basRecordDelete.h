#pragma once
// Deleting one record of a screen's object by its key: the definitions' checks
// for dependent records first, then the delete from the object's master table.
#include <QtGlobal>

class DefinitionScreen;
struct ObjectDef;

namespace basFormActions {

// True when a count command of the object's delete check finds dependent
// records: the refusal (string 1205 + the resource offset + the command's
// position, ~1 the count) is shown and nothing is deleted. Errors are raised.
bool RefusedForDependentRecords(const ObjectDef& object, qint64 iKey);

// Whether the record of the key is still in the object's view (another desk
// may have deleted it meanwhile). Errors are raised.
bool RecordExists(const DefinitionScreen& screen, const ObjectDef& object, qint64 iKey);

// Deletes the record of the key from the object's master table (its view when
// it has none) through the generic delete; its answer.
bool DeleteObjectRecord(DefinitionScreen& screen, const ObjectDef& object, qint64 iKey);

}  // namespace basFormActions
