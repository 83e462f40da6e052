#pragma once
#include "core/object/CoreClasses.h"
#include "engine/framework/HUDIcon.h"

class AActor;

// The object behind the tactical view ("OracleCamera" of "jexBase"), in
// which the player surveys the battlefield and the squads on a map overlay.
// Its native side: a vertical trace that puts a point on the ground, the
// natives that switch the tactical view (GOracleDesaturateActive,
// engine/render/TacticalView.h) on and off, and the call through which the
// overlay asks the camera's script for a squad member's footer icon.
// Everything else of the view is script.
class UOracleCamera : public UObject
{
	DECLARE_CLASS(UOracleCamera, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/OracleCameraMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UOracleCamera()
	{}

	// How far the terrain trace reaches above and below its point.
	static constexpr FLOAT TraceReach = 12000.f;
	// The trace's flags: level geometry and terrain, stop at the first hit.
	static constexpr DWORD TerrainTraceFlags = 516;

	// The ground under (or over) Location: a line from TraceReach above it to
	// TraceReach below, in ViewActor's level. False, with HitLocation at the
	// origin, without a view actor or when nothing was hit.
	bool TraceTerrain(const FVector& Location, FVector& HitLocation) const;
	// The tactical view's switches. In the offline build starting and
	// setting act only while DesaturationGate is set.
	void StartDesaturate();
	void SetDesaturate(FLOAT Amount);
	void EndDesaturate() {}
	void EndTacticView();

	// Calls the script's "GetUnitFooterIconType" with Type, Variant (which
	// the script may change) and Member, and copies the two values back.
	void CallGetUnitFooterIconType(INT& Type, INT& Variant, UObject* Member);

	DECLARE_NATIVE(execTraceTerrain)
	DECLARE_NATIVE(execPS2StartDesaturate)
	DECLARE_NATIVE(execPS2SetDesaturate)
	DECLARE_NATIVE(execPS2EndDesaturate)
	DECLARE_NATIVE(execPS2EndTacticView)
};
