// Received updates of the level info, the player replication info and
// stationary weapons on a client: the default volume's gravity, the local
// player's own ping and a player's changed name, and a weapon's
// activation events.
#include "core/containers/CString.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Pickups.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/Volumes.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/PawnLink.h"

#include <cmath>
#include <cstdint>

namespace
{
	ENGINE_IMAGE_DATA FLOAT SavedDefaultGravity;
}

void ALevelInfo::SaveStateBeforeNetUpdate()
{
	SavedDefaultGravity = DefaultGravity;
	AZoneInfo::SaveStateBeforeNetUpdate();
}

void ALevelInfo::ApplyNetUpdate()
{
	// A value from the peer that is not finite is not applied.
	if (DefaultGravity != SavedDefaultGravity && std::isfinite(DefaultGravity))
		if (APhysicsVolume* Volume = GetDefaultPhysicsVolume())
			Volume->Gravity.Z = DefaultGravity;
	AZoneInfo::ApplyNetUpdate();
}

void APlayerReplicationInfo::ApplyNetUpdate()
{
	AReplicationInfo::ApplyNetUpdate();
	if (!Level || Level->NetMode != ALevelInfo::NM_Client)
		return;
	// Its own player's ping counts the way to the server once.
	UObject* Driver = OwningLevel ? OwningLevel->NetDriver : nullptr;
	AActor* Local = Driver ? Level->GetLocalPlayerController() : nullptr;
	if (Local && PawnLink->GetPlayerReplicationInfo(Local) == this)
	{
		const FLOAT Lag = NetDriverLink->GetConnectionLag(NetDriverLink->GetServerConnection(Driver));
		// The server's value is a peer's: the difference is taken wide.
		const int64_t Less = (int64_t)Ping - (int64_t)FloatToIntTruncate(Lag * 1000.f * 0.5f);
		Ping = Less < INT32_MIN ? INT32_MIN : Less > INT32_MAX ? INT32_MAX
															   : (INT)Less;
	}
	if (Ping < 0)
		Ping = 0;
	const TCHAR* Now = PlayerName.Len() ? *PlayerName : "";
	const TCHAR* Seen = LastSeenName.Len() ? *LastSeenName : "";
	if (StrCompareNoCase(Now, Seen) != 0)
	{
		OldName = LastSeenName;
		LastSeenName = PlayerName;
		SendEvent(FName("ClientNameChange"), nullptr);
	}
}

void AStationaryWeapons::ApplyNetUpdate()
{
	APickup::ApplyNetUpdate();
	if (bActive == bActiveApplied)
		return;
	SendEvent(FName(bActive ? "Activated" : "Deactivated"), nullptr);
	bActiveApplied = bActive;
}
