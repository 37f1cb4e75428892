// Compiles the record headers of the contracts on their own: none may bring in the
// JSON library, which only the code that encodes or decodes needs. (The batch and
// its response hold a UUID, whose header still carries its own coding.)
#include "Aldercore/contracts/AggregateRecordV2.h"
#include "Aldercore/contracts/AggregateSourceDeleteResponse.h"
#include "Aldercore/contracts/IOSAggregateSignalContract.h"
#include "Aldercore/contracts/SignalGroup.h"
#include "Aldercore/contracts/SignalProcessingContract.h"
#include "Aldercore/contracts/SignalProcessingContractEntry.h"
#include "Aldercore/contracts/SyncRecord.h"
#include "Aldercore/contracts/SyncRequest.h"
#include "Aldercore/contracts/SyncResponse.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "a contract record header includes the JSON library; include JSONFields.h instead"
#endif
