#pragma once

class FScriptAssembler;
class UClass;
class UFunction;
class UObject;

// The script of the scripted-event package ("jexScripted") beyond its
// class's member list: every native function of the triggered script,
// declared with its parameters so that each binds by name. The engine's,
// the game base's and the AI package's script parts must be in memory.
// False when a declaration names a type the packages lack.
bool AddJexScriptedScript(UObject* Package);

// The enemy's cover points behind the bunker (the map tags them) that the
// mission keeps the friendly squad off until the bunker is reached. A
// navigation point's blocked flag holds for every searcher, the Germans'
// too: the tag goes only on points the Germans do not take cover at.
extern const char SampleBunkerInsideTag[];

// A triggered script's class's "ACTION_BlockNavPoints" (its own or a
// parent's), null when it has none.
UFunction* FindBlockNavPoints(UClass* Class);
// "ACTION_BlockNavPoints(NavTag);" through Block.
void EmitBlockNavPoints(FScriptAssembler& Code, UFunction* Block, const char* NavTag);

// function UnblockNavPoints(name NavTag)
// {
//     local int i;
//     local NavigationPoint N;
//     for (i = 0; i < Level.BlockedNavPoints.Length; i++)
//     {
//         N = NavigationPoint(Level.BlockedNavPoints[i].Point);
//         if (N != None && N.Tag == NavTag)
//         {
//             N.bBlocked = false;
//             Level.BlockedNavPoints[i].BlockFlags = 0;
//         }
//     }
// }
// The triggered scripts' block has no counterpart among their natives: the
// level's records of the blocks are script's to undo. Added to Class;
// None when a member is missing.
UFunction* AddUnblockNavPoints(UClass* Class);
