#pragma once
#include "core/object/Class.h"

// The classes of the package "IpDrv" (online build): the ad hoc driver and
// its connection.
UClass* RegisterIpDrvClasses();
