// Compiles the contracts' record headers on their own: none may bring in the JSON
// library, which only the code that encodes or decodes needs (JSONCoding.h).
#include "Aldercore/contracts/AggregateBatchV2.h"
#include "Aldercore/contracts/AggregateBatchV2Response.h"
#include "Aldercore/contracts/AggregateRecordV2.h"
#include "Aldercore/contracts/AggregateSourceDeleteResponse.h"
#include "Aldercore/contracts/DashboardSnapshot.h"
#include "Aldercore/contracts/IOSAggregateSignalContract.h"
#include "Aldercore/contracts/LossyArray.h"
#include "Aldercore/contracts/SignalGroup.h"
#include "Aldercore/contracts/SignalProcessingContract.h"
#include "Aldercore/contracts/SignalProcessingContractEntry.h"
#include "Aldercore/contracts/SnapshotSelfReportList.h"
#include "Aldercore/contracts/SyncRecord.h"
#include "Aldercore/contracts/SyncRequest.h"
#include "Aldercore/contracts/SyncResponse.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "a contract record header includes the JSON library; include JSONFields.h instead"
#endif
