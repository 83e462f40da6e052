#include "devkit/level/SampleSoldier.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/mesh/AnimNotify.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/TrackCodecs.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/Texture.h"

#include <cmath>

const TCHAR SampleSoldierPackageName[] = "SampleSoldier";
const TCHAR SampleSoldierFile[] = "SampleSoldier.u";
const TCHAR SampleSoldierMeshName[] = "Soldier";
const TCHAR SampleSoldierAnimsName[] = "SoldierAnims";
const TCHAR SampleHandMarkerClassName[] = "SoldierHandMarker";
const TCHAR SampleHandMarkerTag[] = "HandMarker";
const TCHAR SampleDancerClassName[] = "SoldierDancer";
const TCHAR SampleDancerBaseSequence[] = "Idle";
const TCHAR SampleDancerBlendSequence[] = "TurnLeft";
const TCHAR SampleHelmetMeshName[] = "SoldierHelmet";
const TCHAR SampleHeadPointName[] = "HeadPoint";
const TCHAR SampleHelmetCarrierClassName[] = "SoldierHelmetCarrier";
const FLOAT SampleHandMarkerTime = 0.5f;
const FLOAT SampleHandMarkerLifetime = 10.f;
const TCHAR* const SampleSoldierBones[SampleSoldierBoneCount] = {
	"Bip01 Pelvis", "Bip01 Spine1", "Bip01 Spine2", "Bip01 Spine3", "rifle_hold", "rifle_hold_lefthand", "Bip01 Neck", "Bip01 Head"};
const TCHAR SampleSoldierHeadBone[] = "Bip01 Head";
const TCHAR SampleSoldierRifleTag[] = "RifleHand";
const TCHAR* const SampleSoldierSequences[SampleSoldierSequenceCount] = {"Idle", "WalkForward", "WalkBackward", "StrafeLeft", "StrafeRight",
	"TurnLeft", "TurnRight", "AimUL", "AimU", "AimUR", "AimL", "AimC", "AimR", "AimDL", "AimD", "AimDR", "de_mortar_gunner_adjust",
	"de_mortar_loader_1_fire", "de_mortar_loader_2_fire", "pak_gunner_fire", "pak_loader_reload"};
const TCHAR* const SampleAimPoses[SampleAimPoseCount] = {"AimUL", "AimU", "AimUR", "AimL", "AimC", "AimR", "AimDL", "AimD", "AimDR"};
const FSampleMovementAnim SampleMovementAnims[SampleMovementAnimCount] = {
	{4, "WalkForward"}, {5, "WalkBackward"}, {6, "StrafeLeft"}, {7, "StrafeRight"}, {12, "TurnLeft"}, {13, "TurnRight"}};

namespace
{
	// The draw type of an animated mesh.
	constexpr INT DT_Mesh = 2;
	constexpr INT SoldierBones = SampleSoldierBoneCount;
	// How far each bone of an aim pose's spine bends toward the pose, in
	// radians (seven bones from the spine up: about 30 degrees in all).
	constexpr FLOAT AimPoseBend = 0.075f;
	constexpr INT SoldierVertices = 96;
	constexpr INT SoldierKeys = 8;
	// The grid's rows: 24 of them make a figure about as tall as its
	// skeleton (eight bones 12 apart), the head at the top.
	constexpr FLOAT SoldierRowHeight = 4.f;
	// Each row goes round a square of this side, so the figure has a body.
	constexpr FLOAT SoldierGirth = 16.f;
	// The draw type of an actor that draws nothing.
	constexpr BYTE DT_None = 0;
	// The tag alias of the soldier's hand bone.
	const TCHAR HandTagName[] = "HandTag";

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

	// native function ExtendedAttachment(Actor Attachment, name Point, Object Item);
	UFunction* ExtendedAttachmentFunction(UClass* Actor)
	{
		if (UFunction* F = FindObject<UFunction>(Actor, "ExtendedAttachment"))
			return F;
		UFunction* F = MakeFunction(Actor, "ExtendedAttachment", FF_Native);
		F->SetFlags(OF_Importable);
		auto* Attachment = (UObjectProperty*)AddScriptProperty(F, UObjectProperty::GetClassObject(), "Attachment", PF_Parm);
		Attachment->ObjectClass = Actor;
		AddScriptProperty(F, UNameProperty::GetClassObject(), "Point", PF_Parm);
		auto* Item = (UObjectProperty*)AddScriptProperty(F, UObjectProperty::GetClassObject(), "Item", PF_Parm);
		Item->ObjectClass = UObject::GetClassObject();
		LinkFunction(F);
		return F;
	}

	// The dancer's state code, looping the idle on channel 0 and, over and
	// over, blending a turn in on channel 1 and waiting for it to end.
	constexpr INT NATIVE_FinishAnim = 261;
	constexpr BYTE ROLE_SimulatedProxy = 2;
}

namespace
{
	// Makes the aim poses of Anim: every bone's track a constant pose at
	// its place in the chain, turned (from "Bip01 Spine1" up) by the pose's
	// row about the sideways axis and its column about the vertical axis.
	bool ShapeAimPoses(UMeshAnimation* Anim)
	{
		for (INT p = 0; p < SampleAimPoseCount; p++)
		{
			FMotionRecord* Motion = Anim->GetMovement(FName(SampleAimPoses[p]));
			if (!Motion)
				return false;
			const FLOAT Pitch = (FLOAT)(1 - p / 3) * AimPoseBend, Yaw = (FLOAT)(p % 3 - 1) * AimPoseBend;
			const FLOAT SinP = std::sin(Pitch / 2.f), CosP = std::cos(Pitch / 2.f), SinY = std::sin(Yaw / 2.f), CosY = std::cos(Yaw / 2.f);
			for (INT t = 0; t < Motion->Codecs.Num && t < Motion->TrackBones.Num; t++)
			{
				const INT Bone = Motion->TrackBones[t];
				CreateTrackCodec(Motion->Codecs[t], 11);
				auto* Codec = (FFullConstantTrackCodec*)Motion->Codecs[t];
				Codec->Position = Bone == 0 ? FVector(0.f, 0.f, 0.f) : FVector(0.f, 0.f, 12.f);
				// The yaw's turn after the pitch's.
				Codec->Rotation = Bone == 0 ? FQuat(0.f, 0.f, 0.f, 1.f) : FQuat(-SinY * SinP, CosY * SinP, SinY * CosP, CosY * CosP);
			}
		}
		return true;
	}
}

bool BuildSampleDancer(USkeletalMesh* Mesh)
{
	UObject* Package = Mesh ? Mesh->GetOuter() : nullptr;
	if (!Package || FindObject<UClass>(Package, SampleDancerClassName))
		return Package != nullptr;
	UFunction* Blend = FindObject<UFunction>(AActor::GetClassObject(), "AnimBlendParams");
	UFunction* Attach = ExtendedAttachmentFunction(AActor::GetClassObject());
	if (!Blend)
		return false;
	UObject* Helmet = FindObject<UObject>(Package, SampleHelmetMeshName);
	// The helmet's wearer: an actor that the helmet mesh is given to.
	UClass* Carrier = MakeScriptClass(Package, SampleHelmetCarrierClassName, AActor::GetClassObject());
	FinishScriptClass(Carrier);
	Carrier->SetFlags(OF_Importable);
	UClass* Dancer = MakeScriptClass(Package, SampleDancerClassName, AActor::GetClassObject());
	// Nothing in the package refers to it: it is saved for the maps that
	// place it.
	Dancer->SetFlags(OF_Importable);
	FScriptAssembler Code;
	// ExtendedAttachment(Spawn(class'SoldierHelmetCarrier'), 'HeadPoint', SkeletalMesh'SoldierHelmet');
	Code.FinalCall(Attach).Native(NATIVE_Spawn).ObjectConst(Carrier);
	for (INT i = 0; i < 5; i++)
		Code.Token(Tok::Nothing);
	Code.EndParms().NameConst(SampleHeadPointName).ObjectConst(Helmet).EndParms();
	Code.Native(NATIVE_LoopAnim).NameConst(SampleDancerBaseSequence).EndParms();
	const INT Again = Code.Here();
	Code.FinalCall(Blend).IntConst(1).FloatConst(1.f).EndParms();
	Code.Native(NATIVE_PlayAnim).NameConst(SampleDancerBlendSequence).FloatConst(1.f).FloatConst(0.f).IntConst(1).EndParms();
	Code.Native(NATIVE_FinishAnim).IntConst(1).EndParms();
	Code.Jump(Again);
	// A simulated state: a client's copy runs it too.
	MakeStartingState(Dancer, "Dancing", Code, SF_Auto | SF_Simulated);
	UProperty* Role = FindField<UProperty>(Dancer, "Role");
	if (!Role)
		return false;
	// A network client's copy of the dancer dances and wears its helmet by
	// itself, as the server's does:
	// simulated event PostNetBeginPlay() { if (Role < ROLE_Authority) GotoState('Dancing'); }
	UFunction* Joined = MakeFunction(Dancer, "PostNetBeginPlay", FF_Event | FF_Simulated);
	LinkFunction(Joined);
	FScriptAssembler JoinedCode;
	const INT Authority = JoinedCode.JumpIfNotForward();
	JoinedCode.Native(NATIVE_LessIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(Role).IntConst(ROLE_Authority).EndParms();
	JoinedCode.Native(NATIVE_GotoState).NameConst("Dancing").EndParms();
	JoinedCode.PatchHere(Authority);
	JoinedCode.ReturnNothing();
	JoinedCode.Byte(EndOfScript);
	JoinedCode.InstallInto(Joined);
	FinishScriptClass(Dancer);
	UProperty* MeshProperty = FindField<UProperty>(Dancer, "Mesh");
	UProperty* DrawType = FindField<UProperty>(Dancer, "DrawType");
	UProperty* RemoteRole = FindField<UProperty>(Dancer, "RemoteRole");
	if (!MeshProperty || !DrawType || !RemoteRole || !Dancer->Defaults)
		return false;
	*(UObject**)(Dancer->Defaults + MeshProperty->Offset) = Mesh;
	Dancer->Defaults[DrawType->Offset] = (BYTE)DT_Mesh;
	// Replicated to each client as a simulated proxy, which runs its state.
	Dancer->Defaults[RemoteRole->Offset] = ROLE_SimulatedProxy;
	return true;
}

USkeletalMesh* BuildSampleSoldier()
{
	UObject* Package = SoldierPackage();
	auto* Mesh = (UExtendedSkeletalMesh*)BuildSkeletalMesh(
		Package, SampleSoldierMeshName, SoldierBones, 3, SoldierVertices, UExtendedSkeletalMesh::GetClassObject(), SoldierRowHeight, SoldierGirth);
	if (!Mesh)
		return nullptr;
	NameSkeletonBones(Mesh, nullptr, SampleSoldierBones, SoldierBones);
	// The rifle hand's tag, where a held rifle's shots start seen from
	// outside: a bone's length below the hand bone, at the shoulder under
	// the eye (the figure's top bones reach above its collision).
	Mesh->AttachAliases.AddItem(FName(SampleSoldierRifleTag));
	Mesh->AttachBoneNames.AddItem(FName(SampleSoldierBones[4]));
	Mesh->AttachCoords.AddItem(FCoords(FVector(0.f, 0.f, -12.f)));
	// Reference joints turned a little about alternate sides, as a rigged
	// skeleton's are: the skinning takes each bone's reference frame back
	// out, so the vertices keep their places at the reference pose.
	for (INT b = 1; b < Mesh->SkeletonBones.Num; b++)
	{
		const FLOAT Half = (b & 1 ? 6.f : -6.f) * 3.14159265f / 180.f;
		Mesh->SkeletonBones[b].Joint.Orientation = b & 2 ? FQuat(sinf(Half), 0.f, 0.f, cosf(Half)) : FQuat(0.f, sinf(Half), 0.f, cosf(Half));
	}
	// One material a chunk: a khaki cloth and a darker webbing, checked so
	// that the skinned draw shows.
	const DWORD Shades[2][2] = {{0xFFA09060u, 0xFF807048u}, {0xFF605838u, 0xFF484028u}};
	Mesh->MaterialList.Empty();
	for (INT c = 0; c < 2; c++)
		Mesh->MaterialList.AddItem((UMaterial*)BuildP8Texture(
			Package, c ? "SoldierWebbing" : "SoldierCloth", 16, 16, [](INT x, INT y) { return (BYTE)(((x >> 2) ^ (y >> 2)) & 1); },
			[&Shades, c](INT i) { return Shades[c][i & 1]; }));
	Mesh->PairList.Empty();
	for (INT c = 0; c < Mesh->MaterialList.Num; c++)
		Mesh->PairList.AddItem(FLodMeshPair{c, c});

	// A helmet on the same skeleton, wholly on the head bone, round the
	// head's vertices; hung at the head point it is skinned with the
	// soldier's pose, so it follows the head.
	const INT Head = SoldierBones - 1;
	FBox HeadBox;
	for (const FSkinnedVertex& V : Mesh->LodLevels[0].Vertices)
		if (V.Bones[0] == Head)
			HeadBox += V.Position;
	const FVector Margin(4.f, 4.f, 4.f);
	UExtendedSkeletalMesh* Helmet = BuildBoneBoxMesh(Package, SampleHelmetMeshName, Mesh, Head, HeadBox.Min - Margin, HeadBox.Max + Margin);
	if (!Helmet)
		return nullptr;
	const DWORD Olive[2] = {0xFF3C4A22u, 0xFF2E3A1Au};
	Helmet->MaterialList.AddItem((UMaterial*)BuildP8Texture(
		Package, "SoldierHelmetPaint", 16, 16, [](INT x, INT y) { return (BYTE)(((x >> 3) ^ (y >> 3)) & 1); }, [&Olive](INT i) { return Olive[i & 1]; }));
	FExtendedAttachPoint* Point = new (Mesh->AttachPoints.AddNew()) FExtendedAttachPoint();
	Point->PointName = FName(SampleHeadPointName, FNAME_Add);
	Point->bAttachToBone = 1;
	Point->BoneName = Mesh->SkeletonBones[Head].Name;
	Point->Scale = FVector(1.f, 1.f, 1.f);
	FExtendedAttachMesh* Record = new (Mesh->AttachMeshes.AddNew()) FExtendedAttachMesh();
	Record->MeshKey = Record->MeshName = FName(SampleHelmetMeshName, FNAME_Add);
	UMeshAnimation* Anim =
		BuildMeshAnimation(Package, SampleSoldierAnimsName, SoldierBones, SampleSoldierSequenceCount, SoldierKeys, SampleSoldierSequences);
	if (!Anim || !ShapeAimPoses(Anim))
		return nullptr;
	NameSkeletonBones(nullptr, Anim, SampleSoldierBones, SoldierBones);
	Mesh->DefaultAnim = Anim;
	return Mesh;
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
	// The movement animation's speeds where the defaults leave none: the
	// sequences play at their own rate at the pawn's running speed, walks
	// and crouches at a third of it; the channels blend over a fifth of a
	// second.
	UProperty* Ground = FindField<UProperty>(Pawn, "GroundSpeed");
	const FLOAT* GroundDefault = Ground ? (const FLOAT*)(Pawn->Defaults + Ground->Offset) : nullptr;
	const struct
	{
		const TCHAR* Name;
		FLOAT Value;
	} Speeds[] = {{"MovementAnimBaseSpeed", GroundDefault && *GroundDefault > 0.f ? *GroundDefault : 440.f}, {"MovementBlendTime", 0.2f},
		{"RunStrafeAnimSpeed", 1.f}, {"RunBackAnimSpeed", 1.f}, {"WalkAnimSpeed", 0.33f}, {"WalkStrafeAnimSpeed", 0.33f},
		{"WalkBackAnimSpeed", 0.33f}, {"CrouchAnimSpeed", 0.33f}, {"CrouchStrafeAnimSpeed", 0.33f}, {"CrouchBackAnimSpeed", 0.33f}};
	for (const auto& Speed : Speeds)
	{
		UProperty* P = FindField<UProperty>(Pawn, Speed.Name);
		if (!P)
			return false;
		const FLOAT Value = Speed.Value;
		WriteDefaults(Pawn, P, 0, [Value](BYTE* At) {
			if (*(FLOAT*)At == 0.f)
				*(FLOAT*)At = Value;
		});
	}
	// The pawn's physics steps its movement animation.
	auto* AnimUpdate = FindField<UBoolProperty>(Pawn, "bPhysicsAnimUpdate");
	if (!AnimUpdate)
		return false;
	const DWORD AnimUpdateBit = AnimUpdate->ValueBit;
	WriteDefaults(Pawn, AnimUpdate, 0, [AnimUpdateBit](BYTE* Value) { *(DWORD*)Value |= AnimUpdateBit; });
	for (const FSampleMovementAnim& Anim : SampleMovementAnims)
	{
		if (Anim.Slot >= MovementAnims->ArrayCount)
			return false;
		const FName Sequence(Anim.Sequence, FNAME_Add);
		WriteDefaults(Pawn, MovementAnims, Anim.Slot, [Sequence](BYTE* Value) { *(FName*)Value = Sequence; });
	}

	// The forward walk leaves a marker at the hand once a cycle: an actor
	// of a class of the soldier's package that lives a few seconds and
	// draws nothing. The set's other notifies go: they name functions the
	// pawn does not mean to be called from its walk.
	UClass* Marker = MakeScriptClass(Mesh->DefaultAnim->GetOuter(), SampleHandMarkerClassName, AActor::GetClassObject());
	FinishScriptClass(Marker);
	UProperty* Lifetime = FindField<UProperty>(Marker, "RemainingLifetime");
	UProperty* MarkerDraw = FindField<UProperty>(Marker, "DrawType");
	if (!Lifetime || !MarkerDraw || !Marker->Defaults)
		return false;
	*(FLOAT*)(Marker->Defaults + Lifetime->Offset) = SampleHandMarkerLifetime;
	Marker->Defaults[MarkerDraw->Offset] = DT_None;
	FAnimSequenceRecord* Walk = nullptr;
	for (FAnimSequenceRecord& Seq : Mesh->DefaultAnim->SequenceRecords)
	{
		Seq.Notifys.Empty();
		if (Seq.Name == FName("WalkForward"))
			Walk = &Seq;
	}
	auto* Effect =
		(UAnimNotify_Effect*)UObject::ConstructObject(UAnimNotify_Effect::GetClassObject(), Mesh->DefaultAnim->GetOuter(), FName(), OF_Importable);
	if (!Walk || !Effect)
		return false;
	Effect->SpawnClass = Marker;
	Effect->EffectBone = FName(HandTagName);
	Effect->SpawnTag = FName(SampleHandMarkerTag, FNAME_Add);
	Effect->SpawnDrawScale = 1.f;
	Effect->SpawnDrawScale3D = FVector(1.f, 1.f, 1.f);
	FAnimNotifyEntry* Entry = new (Walk->Notifys.AddNew()) FAnimNotifyEntry();
	Entry->Time = SampleHandMarkerTime;
	Entry->Notify = Effect;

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
	return !Plain.IsError && BuildSampleDancer(Mesh);
}

UBOOL SaveSampleSoldierPackage(const TCHAR* Filename)
{
	return UObject::SavePackage(SoldierPackage(), nullptr, OF_Importable, Filename);
}
