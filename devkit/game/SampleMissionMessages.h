#pragma once

class FScriptAssembler;
class UClass;
class UFunction;
class UObject;
class UProperty;

// The sample mission's "Killed" messages. The story rules' Killed posts
// one for each German that dies (devkit/game/GameplayScript.cpp):
//
//   class SampleKilledMessage extends jexMessage;   // of jexScripted
//   var Unit KilledUnit;                            // the dead man's unit
//
//   function PostKilledMessage(Pawn KilledPawn)     // of the story rules
//   {
//       local jexMessageManager M; local SampleKilledMessage Msg;
//       if (KilledPawn == None || !KilledPawn.IsA('InfantryGermany')) return;
//       foreach AllActors(class'jexMessageManager', M) break;
//       if (M == None) return;
//       Msg = new class'SampleKilledMessage';       // bMergeDupes off
//       Msg.Sender = KilledPawn;
//       Msg.KilledUnit = jexPawn(KilledPawn).Unit;
//       Msg.RecipientTag = 'MissionScript0';
//       M.PostMessage(Msg);
//   }
//
// and the mission's script listens (devkit/game/SampleMissionScript.h):
//
//   var jexMessageManager Messages; var int GermansKilled;
//   event BeginPlay()       // after the game info's InitGame spawned the manager
//   { ...; foreach AllActors(class'jexMessageManager', Messages) break;
//     if (Messages != None) Messages.AddListener(self); }
//   event Tick(float DeltaTime)
//   { NativeTickTS(DeltaTime);
//     if (Messages != None && Tag == 'MissionScript0') Messages.DistributeMessages(); }
//   event ReceiveJEXMessage(jexMessage Msg, int Unused)
//   {
//       if (SampleKilledMessage(Msg) != None
//           && SampleKilledMessage(Msg).KilledUnit == GetUnit('GermanSquad'))
//       {
//           GermansKilled++;
//           if (GermansKilled == GetUnit('GermanSquad').StartingMemberCount
//               && StringSlotA == "TakeSquad")                  // the open objective
//               ShowObjective("TakeSquad", "Take out the German squad", 2, 4);
//       }
//   }
//
// The posted messages are handed out only while the script answers to its
// own tag: an event wait changes its Tag to the event's name, and a
// message for "MissionScript0" handed out then would reach nobody and be
// lost; they wait in the queue until the event has come.
extern const char SampleKilledMessageClassName[];
extern const char SampleMissionScriptTag[];

// Builds the message class into Package (the scripted-event package);
// false when a member is missing.
bool AddSampleKilledMessage(UObject* Package);

// The story rules' PostKilledMessage on Game (the message class built);
// null when a member is missing.
UFunction* AddPostKilledMessage(UClass* Game);

// The mission script's members and its two event parts above, on Class
// (a triggered script's class, before it is finished).
struct FMissionListener
{
	UProperty* Messages = nullptr;
	UProperty* GermansKilled = nullptr;
	UFunction* Distribute = nullptr;
	UFunction* AddListener = nullptr;
};
bool AddMissionListenerMembers(UClass* Class, FMissionListener& L);
// "foreach AllActors(class'jexMessageManager', Messages) break; if
// (Messages != None) Messages.AddListener(self);"
void EmitJoinListeners(FScriptAssembler& Code, const FMissionListener& L);
// "if (Messages != None && Tag == 'MissionScript0') Messages.DistributeMessages();"
void EmitDistributeMessages(FScriptAssembler& Code, const FMissionListener& L, UProperty* Tag);
// The handler, with ShowObjective (the story's) called at the third;
// false when a member is missing.
bool AddReceiveKilledMessages(UClass* Class, const FMissionListener& L, UFunction* ShowObjective);
// "GermansKilled < GetUnit('GermanSquad').StartingMemberCount" as a value.
void EmitSquadStanding(FScriptAssembler& Code, const FMissionListener& L, UFunction* GetUnit);
