#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ATank;
class UClass;
class ULevel;
class UObject;

// The tank map's AI (devkit/game/SampleCrossing.h): the Sherman driven by
// its own controller ("ShermanController0", of the map's script class
// SampleShermanController, a TankShermanController that joins the level's
// controllers as it begins play) along the tank-friendly nodes to
// "PathNodeGoal" with bCheckBlockers and bFaceTarget on the Panzer IV; the
// Sherman's own unit ("UnitSherman0", led by it, with "UnitCtrlSherman0",
// a UnitControllerAITank, its destination the goal); a friendly soldier
// ("Friend0", of the map's SampleCrossingSoldier, an InfantryUSA) standing
// on the route until SampleFriendStandsSeconds and then stepping aside,
// who warns "Approaching" the first time the tank's sweep meets him; and
// a soldier ("Cover0", of the same class) holding the cover node
// "CoverNodeC0" beside the route under a game AI controller of the map's
// SampleCoverController, whose "CoverPointStolen" warns and moves him off
// when the tank claims the node. The parked Panzer's own controller
// ("PanzerController0", of the map's SamplePanzerController) has the
// Sherman for its enemy, toward which its hull turns when a gun asks.

constexpr FVector SampleCrossingGoalAt(1700.f, 1500.f, 0.f);
constexpr FVector SampleFriendAt(1150.f, 1500.f, 0.f);
constexpr FVector SampleFriendStepAside(0.f, 220.f, 0.f);
constexpr FLOAT SampleFriendStandsSeconds = 3.f;
// Beyond the claims' range from the Sherman's start, within it from
// where it halts for the friend.
constexpr FVector SampleCoverNodeAt(1300.f, 1660.f, 0.f);
constexpr FVector SampleCoverStepAside(0.f, 200.f, 0.f);
// The Sherman's drive: the distance it halts for the Panzer in view, how
// far its sweep looks ahead, and its claims' squared range and cone.
constexpr FLOAT SampleShermanEngageRange = 450.f;
constexpr FLOAT SampleShermanLookAhead = 450.f;
constexpr FLOAT SampleShermanClaimRangeSq = 800.f * 800.f;
constexpr FLOAT SampleShermanClaimConeCos = 0.7f;

// event PostBeginPlay() { AddController(); } on Class: a controller the
// map places joins the level's controllers as the pawn's begin play joins
// the ones it spawns.
void AddSampleJoinControllers(UClass* Class);

// The Sherman's script events for its claims: PawnUnClaimNavPoint lets the
// soldier give his point up, ControllerCoverPointStolen tells his
// controller ("CoverPointStolen"). False when a member is missing.
bool AddSampleShermanClaimEvents(UClass* Sherman);

// Places the controller, the unit and the two soldiers; GroundAt gives the
// ground's height at a world X.
void PlaceCrossingCrew(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, ATank* Panzer, FLOAT (*GroundAt)(FLOAT X));
