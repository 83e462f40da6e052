/*
 * Builds both class objects, connection before driver, and returns the driver's.
 */
#include "net/adhoc/IpDrvClasses.h"
#include "net/adhoc/TcpNetDriver.h"
#include "net/adhoc/TcpipConnection.h"

UClass* RegisterIpDrvClasses()
{
	UTcpipConnection::GetClassObject();
	return UTcpNetDriver::GetClassObject();
}
