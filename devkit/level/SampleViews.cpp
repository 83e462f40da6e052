/*
 * Gives room B of the sample map a fogged zone and a distance-culled pillar, and puts a trigger in
 * the doorway that tints the local player's view for a while. The fog depends on the level's zone
 * table and copies the level info's ambient light, so both must be in place before it runs. The
 * trigger's class is assembled here as script code: its Touch remembers the player's controller
 * and starts a timer, and its Timer takes the effect off that same controller. The effect object
 * belongs to the placed trigger, not to the class.
 */
#include "devkit/level/SampleViews.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "devkit/level/MapActors.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Triggers.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/Texture.h"

const char SampleEffectTriggerClassName[] = "SampleEffectTrigger";

namespace
{
	// An index into the model's zone table, so the table needs at least three entries before it
	// may be used.
	constexpr BYTE RoomBZone = 2;

	// Closes the assembled code with a return and the end mark, then puts it into a function of
	// Class. The function is found by name, so MakeFunction must have declared it first.
	void InstallView(UClass* Class, const TCHAR* Name, FScriptAssembler& Code)
	{
		UFunction* F = FindObject<UFunction>(Class, Name);
		Code.ReturnNothing();
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
	}
}

void PlaceSampleFogZone(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	// With two zones or fewer there is no entry 2 to fill, and the level stays as it was.
	if (!Level || !Level->Model || Level->Model->ZoneCount <= RoomBZone)
		return;
	auto* Zone = (AZoneInfo*)PlaceMapActor(AZoneInfo::GetClassObject(), Package, Level, Info, "ZoneInfoB", FVector(896.f, 256.f, 128.f));
	// The same light as the level info gave the room before.
	Zone->AmbientHue = Info->AmbientHue;
	Zone->AmbientSaturation = Info->AmbientSaturation;
	Zone->AmbientBrightness = Info->AmbientBrightness;
	Zone->KillHeight = -10000.f;
	Zone->ZoneFlags |= AZoneInfo::bDistanceFog;
	Zone->DistanceFogColor = FColor(120, 132, 150, 255);
	Zone->DistanceFogStart = SampleFogStart;
	Zone->DistanceFogEnd = SampleFogEnd;
	Zone->DistanceFogBlendTime = SampleFogBlendSeconds;
	// The table entry is what makes the actor speak for the whole zone. SetZone comes after it, so
	// that the actor's own zone is worked out from the finished table.
	Level->Model->ZoneTable[RoomBZone].ZoneInfoActor = Zone;
	Zone->SetZone(0, 1);
}

void PlaceSamplePillar(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	// Half the box's size: centred at height 96, the pillar stands from 0 to 192 and is 32 units
	// wide each way.
	const FVector Half(16.f, 16.f, 96.f);
	// Squares of four texels alternate between palette entries 0 and 1: texel (4, 0) gives 1,
	// texel (4, 4) gives 2 & 1 = 0.
	UTexture* Stone = BuildP8Texture(
		Package, "SamplePillarStone", 16, 16, [](INT X, INT Y) { return (BYTE)((X / 4 + Y / 4) & 1); },
		[](INT i) { return i ? 0xFF8A8478u : 0xFF6E6A60u; });
	AActor* A = PlaceMapBox(Package, Level, Info, "Pillar0", SamplePillarAt - Half, SamplePillarAt + Half, Stone, 32.f);
	// The trigger's point in the doorway is 432 units from the pillar's centre, just beyond this
	// distance, so the pillar shows up a few steps further in.
	A->CullDistance = SamplePillarCullDistance;
}

UClass* AddSampleEffectTriggerClass(UObject* Package)
{
	if (UClass* Found = FindObject<UClass>(Package, SampleEffectTriggerClassName))
		return Found;
	UClass* PlayerController = APlayerController::GetClassObject();
	UClass* Class = MakeScriptClass(Package, SampleEffectTriggerClassName, ATriggers::GetClassObject());
	auto* Effect = (UObjectProperty*)AddScriptProperty(Class, UObjectProperty::GetClassObject(), "Effect");
	Effect->ObjectClass = UCameraEffect::GetClassObject();
	// Kept on the trigger because Timer runs long after Touch has returned and must reach the same
	// controller.
	auto* Viewer = (UObjectProperty*)AddScriptProperty(Class, UObjectProperty::GetClassObject(), "Viewer");
	Viewer->ObjectClass = PlayerController;
	UFunction* Touch = MakeFunction(Class, "Touch", FF_Event);
	auto* Other = AddParm<UObjectProperty>(Touch, "Other");
	Other->ObjectClass = AActor::GetClassObject();
	LinkFunction(Touch);
	LinkFunction(MakeFunction(Class, "Timer", FF_Event));
	UProperty* Level = FindField<UProperty>(AActor::GetClassObject(), "Level");
	UProperty* ViewerPawn = FindField<UProperty>(AController::GetClassObject(), "Pawn");
	if (!Level || !ViewerPawn)
		return nullptr;

	// Only the local player walking through gets the effect: a soldier
	// (or a falling crate) touching the trigger is not the viewer.
	// event Touch(Actor Other)
	// {
	//     Viewer = Level.GetLocalPlayerController();
	//     if (Other != Viewer.Pawn) return;
	//     Viewer.AddCameraEffect(Effect, True);
	//     SetTimer(SampleEffectSeconds, False);
	// }
	{
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Viewer).Token(Tok::Context).Instance(Level);
		// The argument is the size of the member's result: a pointer here and for Pawn below, 0
		// for the calls whose result is not used.
		const INT Call = Code.BeginMember((BYTE)sizeof(UObject*));
		Code.VirtualCall("GetLocalPlayerController").EndParms();
		Code.EndMember(Call);
		// The jump comes before its condition in the code. When Other is the viewer's pawn the
		// comparison is false and control skips the return, landing where PatchHere sets the
		// target.
		const INT Viewed = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualObjectObject).Local(Other).Token(Tok::Context).Instance(Viewer);
		const INT PawnMember = Code.BeginMember((BYTE)sizeof(UObject*));
		Code.Instance(ViewerPawn);
		Code.EndMember(PawnMember);
		Code.EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Viewed);
		Code.Token(Tok::Context).Instance(Viewer);
		const INT Add = Code.BeginMember(0);
		Code.VirtualCall("AddCameraEffect").Instance(Effect).Token(Tok::True).EndParms();
		Code.EndMember(Add);
		Code.Native(NATIVE_SetTimer).FloatConst(SampleEffectSeconds).Token(Tok::False).EndParms();
		InstallView(Class, "Touch", Code);
	}
	// event Timer() { Viewer.RemoveCameraEffect(Effect); }
	{
		FScriptAssembler Code;
		Code.Token(Tok::Context).Instance(Viewer);
		const INT Remove = Code.BeginMember(0);
		Code.VirtualCall("RemoveCameraEffect").Instance(Effect).EndParms();
		Code.EndMember(Remove);
		InstallView(Class, "Timer", Code);
	}
	FinishScriptClass(Class);
	return Class;
}

void PlaceSampleEffectTrigger(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UClass* Class = AddSampleEffectTriggerClass(Package);
	// Effect exists only as a script property, without a C++ member, so its offset is looked up
	// here and used below to write the pointer into the trigger's memory.
	UProperty* EffectProperty = Class ? FindField<UProperty>(Class, "Effect") : nullptr;
	if (!EffectProperty)
		return;
	auto* Effect = (UCamSaturation*)UObject::ConstructObject(UCamSaturation::GetClassObject(), Package, FName("DoorwayEffect", FNAME_Add), OF_Importable);
	Effect->SaturationLevel = 64;
	AActor* Trigger = PlaceMapActor(Class, Package, Level, Info, "EffectTrigger0", SampleEffectTriggerAt);
	// The height counts from the centre, so at z 64 the cylinder spans 0 to 128, and the radius
	// covers x from 536 to 616.
	Trigger->CollisionRadius = 40.f;
	Trigger->CollisionHeight = 64.f;
	*(UObject**)((BYTE*)Trigger + EffectProperty->Offset) = Effect;
	Trigger->SetZone(0, 1);
}
