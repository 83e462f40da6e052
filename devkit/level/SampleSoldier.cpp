#include "devkit/level/SampleSoldier.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/pawn/Pawn.h"

const TCHAR SampleSoldierPackageName[] = "SampleSoldier";
const TCHAR SampleSoldierFile[] = "SampleSoldier.u";
const TCHAR SampleSoldierMeshName[] = "Soldier";
const TCHAR SampleSoldierAnimsName[] = "SoldierAnims";
const TCHAR* const SampleSoldierSequences[SampleSoldierSequenceCount] = {
	"Idle", "WalkForward", "WalkBackward", "StrafeLeft", "StrafeRight", "TurnLeft", "TurnRight"};
const FSampleMovementAnim SampleMovementAnims[SampleMovementAnimCount] = {
	{4, "WalkForward"}, {5, "WalkBackward"}, {6, "StrafeLeft"}, {7, "StrafeRight"}, {12, "TurnLeft"}, {13, "TurnRight"}};

namespace
{
	constexpr BYTE EndOfScript = 0x53;
	// The draw type of an animated mesh.
	constexpr INT DT_Mesh = 2;
	constexpr INT SoldierBones = 8;
	constexpr INT SoldierVertices = 96;
	constexpr INT SoldierKeys = 8;

	UObject* SoldierPackage() { return UObject::CreatePackage(nullptr, SampleSoldierPackageName); }

	// Writes Value into the defaults of Class and of every class below it.
	template<typename FWrite> void WriteDefaults(UClass* Class, UProperty* Property, INT Index, FWrite Write)
	{
		const INT At = Property->Offset + Index * Property->ElementBytes;
		for (INT i = 0; i < ObjectTable.Num; i++)
			if (UClass* C = Cast<UClass>(ObjectTable[i]))
				if (C->IsChildOf(Class) && C->Defaults && At + Property->ElementBytes <= C->DefaultsSize)
					Write(C->Defaults + At);
	}

	// native function bool LinkSkelAnim(MeshAnimation Anim, optional SkeletalMesh NewMesh);
	UFunction* LinkSkelAnimFunction(UClass* Actor)
	{
		if (UFunction* F = FindObject<UFunction>(Actor, "LinkSkelAnim"))
			return F;
		UFunction* F = MakeFunction(Actor, "LinkSkelAnim", FF_Native);
		auto* Anim = (UObjectProperty*)AddScriptProperty(F, UObjectProperty::GetClassObject(), "Anim", PF_Parm);
		Anim->ObjectClass = UMeshAnimation::GetClassObject();
		auto* NewMesh = (UObjectProperty*)AddScriptProperty(F, UObjectProperty::GetClassObject(), "NewMesh", PF_Parm | PF_OptionalParm);
		NewMesh->ObjectClass = USkeletalMesh::GetClassObject();
		AddScriptProperty(F, UBoolProperty::GetClassObject(), "ReturnValue", PF_Parm | PF_OutParm | PF_ReturnParm);
		LinkFunction(F);
		return F;
	}
}

USkeletalMesh* BuildSampleSoldier()
{
	UObject* Package = SoldierPackage();
	USkeletalMesh* Mesh = BuildSkeletalMesh(Package, SampleSoldierMeshName, SoldierBones, 3, SoldierVertices);
	if (!Mesh)
		return nullptr;
	Mesh->DefaultAnim =
		BuildMeshAnimation(Package, SampleSoldierAnimsName, SoldierBones, SampleSoldierSequenceCount, SoldierKeys, SampleSoldierSequences);
	return Mesh->DefaultAnim ? Mesh : nullptr;
}

bool DressSamplePawns(USkeletalMesh* Mesh)
{
	UClass* Pawn = APawn::GetClassObject();
	UProperty* MeshProperty = FindField<UProperty>(Pawn, "Mesh");
	UProperty* DrawType = FindField<UProperty>(Pawn, "DrawType");
	UProperty* MovementAnims = FindField<UProperty>(Pawn, "MovementAnims");
	if (!Mesh || !Mesh->DefaultAnim || !MeshProperty || !DrawType || !MovementAnims)
		return false;
	WriteDefaults(Pawn, MeshProperty, 0, [Mesh](BYTE* Value) { *(UObject**)Value = Mesh; });
	WriteDefaults(Pawn, DrawType, 0, [](BYTE* Value) { *Value = (BYTE)DT_Mesh; });
	for (const FSampleMovementAnim& Anim : SampleMovementAnims)
	{
		if (Anim.Slot >= MovementAnims->ArrayCount)
			return false;
		const FName Sequence(Anim.Sequence, FNAME_Add);
		WriteDefaults(Pawn, MovementAnims, Anim.Slot, [Sequence](BYTE* Value) { *(FName*)Value = Sequence; });
	}

	// event PostBeginPlay() { LinkSkelAnim(MeshAnimation'SampleSoldier.SoldierAnims'); }
	// The pawn's instance links the mesh's animation set as the pawn
	// enters play (the same set as the mesh's default: it is linked once).
	UFunction* Link = LinkSkelAnimFunction(AActor::GetClassObject());
	if (FindObject<UFunction>(Pawn, "PostBeginPlay"))
		return false;
	UFunction* F = MakeFunction(Pawn, "PostBeginPlay", FF_Event);
	LinkFunction(F);
	FScriptAssembler Code;
	Code.FinalCall(Link).ObjectConst(Mesh->DefaultAnim).Token(Tok::Nothing).EndParms();
	Code.ReturnNothing();
	Code.Byte(EndOfScript);
	Code.InstallInto(F);
	FPlainTestArchive Plain;
	Pawn->Link(Plain, 1);
	return !Plain.IsError;
}

UBOOL SaveSampleSoldierPackage(const TCHAR* Filename)
{
	return UObject::SavePackage(SoldierPackage(), nullptr, OF_Importable, Filename);
}
