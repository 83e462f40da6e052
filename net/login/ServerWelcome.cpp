/*
 * Takes a server's connection from its login to the "WELCOME" line. WelcomeConnection gives it a
 * package map copied from the driver's master and sets PackageListStage to 1; repeated calls of
 * ServerTickPackageStage then announce that map's packages in portions, send the welcome and set
 * the stage back to 0. PackagesAnnounced keeps the position between calls.
 */
#include "core/containers/CString.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "net/connection/ChildConnection.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"
#include "net/login/LevelLines.h"
#include "net/login/LoginLines.h"
#include "net/package_map/PackageMapLevel.h"

void WelcomeConnection(ULevel* Level, UNetConnection* Connection, const TCHAR* Extra)
{
	UNetDriver* Driver = Connection->Driver;
	auto* Map = (UPackageMapSrv*)UObject::ConstructObject(UPackageMapSrv::GetClassObject(), Connection, FName());
	Map->Connection = Connection;
	if (Driver && Driver->MasterMap)
		Map->Copy(Driver->MasterMap);
	// The map the connection was made with is its own: it goes, rather
	// than waiting for a collection with the connection long gone.
	UPackageMap* Old = Connection->PackageMap;
	Connection->PackageMap = Map;
	// Children that shared the old map must be moved to the new one before the delete below, or
	// they would keep a pointer to a deleted object.
	for (UChildConnection* Child : Connection->Children)
		if (Child && Child->PackageMap == Old)
			Child->PackageMap = Map;
	// Only a map whose outer is this connection is deleted; one that belongs to another object is
	// left alone.
	if (Old && Old != Map && Old->GetOuter() == Connection)
		UObject::DeleteObject(Old);
	Connection->PackageListStage = 1;
	Connection->PackagesAnnounced = 0;
	// The welcome's own text (ULevel keeps it as ConnectionText).
	Level->ConnectionText[0] = 0;
	StrCatBounded(Level->ConnectionText, Extra ? Extra : "", (INT)(sizeof(Level->ConnectionText) / sizeof(Level->ConnectionText[0])));
}

bool ServerTickPackageStage(ULevel* Level, UNetConnection* Connection)
{
	if (Connection->IsA(UChildConnection::GetClassObject()))
		return true;
	if (Connection->PackageListStage != 1)
		return false;
	UPackageMap* Map = Connection->PackageMap;
	const INT Count = Map ? Map->List.Num : 0;
	bool Sent = false;
	while (Connection->PackagesAnnounced < Count)
	{
		const FPackageInfo& Info = Map->List[Connection->PackagesAnnounced];
		const FString File = LoginLines::BareFileName(*Info.FileName);
		Connection->Logf("USES GUID=%s PKG=%s FLAGS=%i SIZE=%i GEN=%i FNAME=%s", *Info.Guid.String(), Info.Parent ? Info.Parent->GetName() : "",
			(INT)Info.PackageFlags, Info.FileSize, Info.LocalGeneration, *File);
		Sent = true;
		// Stops at each multiple of 8: a list of 20 goes out as 8, 8 and 4 over three calls.
		if (++Connection->PackagesAnnounced % LoginLines::UsesPerTick == 0)
			break;
	}
	if (Sent)
		Connection->FlushNet();
	// After the last "USES" line the welcome still waits until the control channel has nothing
	// queued. Until then the stage stays 1 and the next call checks again.
	UChannel* Control = Connection->ChannelTable[0];
	if (Connection->PackagesAnnounced < Count || (Control && Control->OutQueueCount > 0))
		return true;
	ALevelInfo* Info = Level->GetLevelInfo();
	const INT Lone = Info && (Info->LevelFlags & ALevelInfo::bLonePlayer) ? 1 : 0;
	UObject* Outer = Level->GetOuter();
	const TCHAR* MapName = Outer ? Outer->GetName() : "";
	if (Level->ConnectionText[0])
		Connection->Logf("WELCOME LEVEL=%s LONE=%i %s", MapName, Lone, Level->ConnectionText);
	else
		Connection->Logf("WELCOME LEVEL=%s LONE=%i", MapName, Lone);
	Connection->FlushNet();
	Connection->PackageListStage = 0;
	return true;
}
