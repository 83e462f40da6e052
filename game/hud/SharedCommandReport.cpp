/*
 * Appends one line about a player's shared commands to a caller's buffer, choosing the received
 * and the sent record by whether this console hosts, and asking the HUD and its beacon what is
 * shown.
 */
#include "game/hud/SharedCommandReport.h"
#include "core/containers/CString.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/pawn/Controllers.h"
#include "game/hud/WargameHUD.h"
#include "game/props/LevelDressing.h"

void DescribeSharedCommands(APlayerController* Player, TCHAR* Out, INT OutSize)
{
	// When this test fails, Out keeps what it held.
	AGameReplicationInfo* Game = Player ? Player->GameReplicationInfo : nullptr;
	if (!Game || !Out || OutSize < 1 || (!Game->SharedCmdForServer.Kind && !Game->SharedCmdForClient.Kind))
		return;
	const bool Hosting = Player->Level && Player->Level->NetPlayMode == 2;
	// The two records change roles with the side: a host receives through SharedCmdForServer and
	// sends through SharedCmdForClient.
	const FSharedCommand& In = Hosting ? Game->SharedCmdForServer : Game->SharedCmdForClient;
	const FSharedCommand& Sent = Hosting ? Game->SharedCmdForClient : Game->SharedCmdForServer;
	const auto* HUD = Cast<AWargameHUD>(Player->HUD);
	const auto* Beacon = HUD ? Cast<AjexBeacons>(HUD->HUDBeacon) : nullptr;
	const bool Shown = HUD && (HUD->JexHUDFlags & AjexHUD::bSharedCmdShown) && Beacon && (Beacon->BeaconFlags & AjexBeacons::bBeaconEnabled);
	TCHAR Part[200];
	FormatToBufferSized(Part, sizeof(Part), "; shared in %d/%d at (%.1f, %.1f, %.1f) beacon %s, out %d/%d sent %s", In.Kind, In.State, In.Location.X,
		In.Location.Y, In.Location.Z, Shown ? "shown" : "hidden", Sent.Kind, Sent.State, HUD && (HUD->JexHUDFlags & AjexHUD::bSharedCmdSent) ? "yes" : "no");
	StrCatBounded(Out, Part, OutSize);
}
