// Hearing: a noise an actor makes goes to the controllers that may hear
// it (everyone for noises around a human player, else the noise maker's
// Tag group), each deciding by distance, zone and its pawn's hearing
// bits; the instigator remembers its last two noises so that a burst at
// one spot is heard once.
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/pawn/Controllers.h"
#include "engine/actor/NavigationList.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/RouteSearch.h"

#include "core/base/Types.h"

namespace
{
	constexpr INT MaxChainLinks = 1 << 16;
	// A noise at a remembered spot (within 50 units) within this time,
	// and no louder than a remembered one by more than 1/0.9, is a repeat.
	constexpr FLOAT RepeatSeconds = 0.2f;
	constexpr FLOAT RepeatSpotSq = 2500.f;
	constexpr FLOAT RepeatLoudnessShare = 0.9f;
	// A remembered noise older than this may be replaced.
	constexpr FLOAT MemorySeconds = 0.18f;
	// The hearing line's trace flags (the level alone).
	constexpr DWORD HearingTraceFlags = TRACE_Level;
	// Round a corner a noise carries an eighth of its squared reach.
	constexpr FLOAT CornerReachShare = 0.125f;

	// Whether a remembered noise makes this one a repeat.
	bool IsRepeat(FLOAT Time, const FVector& Spot, FLOAT Loudness, FLOAT Now, const FVector& Where, FLOAT L)
	{
		return Time > Now - RepeatSeconds && (Spot - Where).SizeSquared() < RepeatSpotSq && Loudness >= RepeatLoudnessShare * L;
	}

	// Whether sound travels round a corner through the navigation entry.
	bool CarriesSound(UActorLite* Entry)
	{
		if (UNavigationPointLite* Lite = (Entry->LiteFlags & UActorLite::bLiteRecord) ? Cast<UNavigationPointLite>(Entry) : nullptr)
			return (Lite->LiteNavFlags & UNavigationPointLite::LITE_CarriesSound) != 0;
		ANavigationPoint* Point = Cast<ANavigationPoint>(Entry);
		return Point && (Point->NavFlags & ANavigationPoint::bCarriesSound);
	}

	struct FHearNoiseParms
	{
		FLOAT Loudness;
		AActor* NoiseMaker;
	};
}

void AActor::BroadcastNoise(FLOAT Loudness)
{
	APawn* Maker = Instigator;
	if (!Maker || !Maker->Controller)
		return;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if (IsRepeat(Maker->LastNoiseTime, Maker->LastNoiseSpot, Maker->LastNoiseLoudness, Now, Location, Loudness) ||
		IsRepeat(Maker->PriorNoiseTime, Maker->PriorNoiseSpot, Maker->PriorNoiseLoudness, Now, Location, Loudness))
		return;

	// Remember the noise in the first slot that may take it.
	INT Slot = 0;
	if (Maker->LastNoiseTime < Now - MemorySeconds)
		Slot = 1;
	else if (Maker->PriorNoiseTime < Now - MemorySeconds)
		Slot = 2;
	else if ((Maker->LastNoiseSpot - Location).SizeSquared() < RepeatSpotSq && Maker->LastNoiseLoudness <= Loudness)
		Slot = 1;
	else if (Maker->PriorNoiseLoudness <= Loudness)
		Slot = 1;
	if (Slot == 1)
	{
		Maker->LastNoiseTime = Now;
		Maker->LastNoiseSpot = Location;
		Maker->LastNoiseLoudness = Loudness;
	}
	else if (Slot == 2)
	{
		Maker->PriorNoiseTime = Now;
		Maker->PriorNoiseSpot = Location;
		Maker->PriorNoiseLoudness = Loudness;
	}

	if (!Level)
		return;
	// Around a human player everybody may hear; else the maker's Tag group.
	APawn* Enemy = Maker->Controller->Enemy;
	const bool bEveryone = Maker->IsHumanControlled() || (Enemy && Enemy->IsHumanControlled());
	INT Steps = 0;
	for (AController* C = Level->FirstController; C && Steps < MaxChainLinks; C = C->NextControllerLink, Steps++)
	{
		if (!bEveryone && C->Tag != Tag)
			continue;
		if (C->Pawn == Maker || !StateListensTo(C, FName(NAME_HearNoise)))
			continue;
		if (!C->CanHear(Location, Loudness, this))
			continue;
		FHearNoiseParms Parms = {Loudness, this};
		C->SendEvent(FName(NAME_HearNoise), &Parms);
		// A listener's script may have silenced the maker.
		if (IsPendingDelete())
			return;
	}
}

UBOOL AController::CanHear(FVector NoiseLoc, FLOAT Loudness, AActor* NoiseMaker)
{
	if ((ControllerFlags & bIgnoreNoise) || !NoiseMaker || !NoiseMaker->Instigator || !NoiseMaker->Instigator->Controller || !Pawn)
		return 0;
	APawn* P = Pawn;
	const FLOAT DistSq = (P->Location - NoiseLoc).SizeSquared();
	const FLOAT Alertness = P->HearingAlertness + 1.f > 0.f ? P->HearingAlertness + 1.f : 0.f;
	FLOAT Heard = Loudness * P->HearingScale * P->HearingScale * Alertness;
	if (DistSq > Heard)
		return 0;

	const DWORD Bits = P->PawnFlags2;
	if ((Bits & (APawn::bHearSameZone | APawn::bHearConnectedZones)) && NoiseMaker->Region.Zone == P->Region.Zone)
		return 1;
	UModel* Model = OwningLevel ? OwningLevel->Model : nullptr;
	if ((Bits & APawn::bHearConnectedZones) && Model)
	{
		// A 64-bit mask holds zones 0 to 63 only.
		const INT Own = P->Region.ZoneNumber;
		const INT Theirs = NoiseMaker->Region.ZoneNumber;
		if (Own < MAX_MODEL_ZONES && Theirs < 64 && ((Model->ZoneTable[Own].ConnectMask >> Theirs) & 1))
			return 1;
	}
	if (!(Bits & APawn::bHearInSight) || !OwningLevel)
		return 0;

	const FVector Eye = P->Location + FVector(0.f, 0.f, P->BaseEyeHeight);
	FCheckResult Hit;
	if (OwningLevel->LineCheckFirstHit(Hit, this, NoiseLoc, Eye, HearingTraceFlags, FVector(0.f, 0.f, 0.f)))
		return 1;
	if ((Bits & APawn::bHearThroughWalls) && 4.f * DistSq < Heard)
	{
		// The squared thickness of what lies between, squared again: a
		// thick wall damps the noise very fast. A check back that hits
		// nothing ends at the eye.
		FCheckResult Back;
		Back.Location = Eye;
		OwningLevel->LineCheckFirstHit(Back, this, Eye, NoiseLoc, HearingTraceFlags, FVector(0.f, 0.f, 0.f));
		const FLOAT Thickness = (Hit.Location - Back.Location).SizeSquared();
		if (4.f * DistSq + Thickness * Thickness < Heard)
			return 1;
	}
	if (!(Bits & APawn::bHearAroundCorners) || !Model || !Level)
		return 0;

	Heard *= CornerReachShare;
	FNearbyNavList Corners;
	for (FNavigationListWalk It(Level); It; ++It)
	{
		UActorLite* Entry = *It;
		if (!CarriesSound(Entry))
			continue;
		const FLOAT ToListener = (Entry->Location - P->Location).SizeSquared();
		const FLOAT ToNoise = (Entry->Location - NoiseMaker->Location).SizeSquared();
		if (ToListener < Heard && ToNoise < Heard)
			Corners.Insert(Entry, FloatToIntTruncate(ToListener + ToNoise));
	}
	for (INT i = 0; i < Corners.Count; i++)
		if (Model->IsLineClear(Corners.Items[i]->Location, NoiseLoc) && Model->IsLineClear(Corners.Items[i]->Location, Eye))
			return 1;
	return 0;
}
