#pragma once
#include "core/base/Types.h"

class FScriptAssembler;
class UClass;
class UProperty;
class UObject;

// The sample's squad orders: Square's command ("CommandPressd") orders the
// player's squad to the path node nearest the place he looks at,
// SampleOrderReach units ahead of his pawn along his view. The order runs
// where the level has authority (a client sends it to the server): the
// unit's controller takes the point as its move (its queued route given
// up), which sets the unit's destination and tells the controller and the
// members' minds; the order marker stands at the point and a second order
// icon rides on the unit's icon, whose order mode shows it to the player.
// In a co-operative game the order is also the other player's shared
// command: a place to reach, written for the client when the host orders
// (SharedCmdForClient) and for the host when the client does
// (SharedCmdForServer); a client's fulfilled command is marked done by the
// server ("ServerSharedCmdCompleted").
inline constexpr FLOAT SampleOrderReach = 600.f;
// The two order icons of the player's squad ("InWorldOrderIconB"), spawned
// by the first order and found again by their tags.
inline constexpr const TCHAR SampleOrderMarkerTag[] = "SampleOrderMarker";
inline constexpr const TCHAR SampleOrderRiderTag[] = "SampleOrderRider";
// The server half of the order: ServerSquadOrder(vector Aim).
extern const char SampleServerSquadOrderName[];

// The order icons' look (the unit icon's sheet, in the order's colours),
// in the base package. Run after the unit icon's script.
bool AddSampleOrderIconDefaults(UObject* Package);

// The player controller's part: "CommandPressd", "SquadCommand", the
// server's order and the shared commands' events ("CanSendASharedCmd",
// "DeactivateSharedCmdInworldIcon", "ServerSharedCmdCompleted").
bool AddSampleSquadOrders(UClass* Controller);

// The game state the shared commands travel in, for the controller in the
// local NewPlayer (G a local of the game state's class), emitted into the
// game's LinkPlayerController:
//     foreach DynamicActors(class'GameReplicationInfo', G) break;
//     if (G == None) G = Spawn(class'GameReplicationInfo');
//     NewPlayer.GameReplicationInfo = G;
// one for the whole game, made for its first player; a client's controller
// gets the reference replicated. False when a member is missing.
bool EmitLinkSampleGameState(FScriptAssembler& Code, UProperty* NewPlayer, UProperty* G);

// A client's console makes its own HUD (of HUDClass) as its controller
// arrives (its PostNetBeginPlay): the game's HUD (GivePlayerHUD) is made
// where the game runs, and a client draws its shared command's beacon on
// its own; it shows no opening title card, which the host's rules end,
// and lists none of the map's in-world icons, which the host's game
// drives. Added to Controller.
bool AddSampleClientHUD(UClass* Controller, UClass* HUDClass);
