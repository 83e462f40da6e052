#include "devkit/game/InWorldIconScript.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleSquadOrders.h"
#include "devkit/game/SampleUnitIcons.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/render/Material.h"
#include "game/icons/OrderIcons.h"
#include "game/icons/UnitIcon.h"

namespace
{
	void AddIconNatives(UStruct* Vector)
	{
		UClass* Icon = AInWorldIcon::GetClassObject();
		auto CanvasParm = [](UFunction* F, const TCHAR* Name) { AddGameParm(F, ObjectKind(), Name, 0, UCanvas::GetClassObject()); };
		auto HudParm = [](UFunction* F, const TCHAR* Name) { AddGameParm(F, ObjectKind(), Name, 0, AHUD::GetClassObject()); };
		AddGameNative(Icon, "RenderIcon", [&](UFunction* F) {
			CanvasParm(F, "C");
			HudParm(F, "H");
		});
		AddGameNative(Icon, "GetWorldLocation", [&](UFunction* F) {
			CanvasParm(F, "C");
			AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
		});
		AddGameNative(Icon, "GetScreenToWorldDelta", [&](UFunction* F) {
			AddStructProperty(F, "Delta", Vector, PF_Parm);
			AddGameParm(F, FloatKind(), "Distance");
			AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
		});
		AddGameNative(Icon, "DoRenderCalculations", [&](UFunction* F) { CanvasParm(F, "C"); });
		// The HUD package's script draws its beacons' icons with it.
		AddGameNative(Icon, "DrawJEXHud", [&](UFunction* F) {
			CanvasParm(F, "C");
			HudParm(F, "H");
			AddGameParm(F, IntKind(), "Extra");
			AddGameParm(F, BoolKind(), "bSkip");
		})->SetFlags(OF_Importable);
		AddGameNative(Icon, "DetachFromParent", [](UFunction* F) { AddGameParm(F, BoolKind(), "bKeep"); });
		AddGameNative(Icon, "DetachIcon", [](UFunction* F) {
			AddGameParm(F, IntKind(), "Index");
			AddGameParm(F, BoolKind(), "bKeep");
		});
		AddGameNative(Icon, "AttachIcon", [&](UFunction* F) {
			AddGameParm(F, ObjectKind(), "Child", 0, Icon);
			AddGameParm(F, IntKind(), "Index");
			AddGameParm(F, BoolKind(), "bKeepDisplaced");
		});

		UClass* Order = AInWorldOrderIconBase::GetClassObject();
		AddGameNative(Order, "ShowRing", [](UFunction* F) { AddGameParm(F, BoolKind(), "bShow"); });
		AddGameNative(Order, "Update", [&](UFunction* F) {
			AddGameParm(F, IntKind(), "Slot");
			AddGameParm(F, UByteProperty::GetClassObject(), "SpriteIndex");
			AddGameParm(F, BoolKind(), "bShowOrder");
			AddStructProperty(F, "OrderLocation", Vector, PF_Parm);
			AddGameParm(F, ObjectKind(), "Parent", 0, Icon);
			AddGameParm(F, ObjectKind(), "Target", 0, AActor::GetClassObject());
			AddStructProperty(F, "Unused", Vector, PF_Parm);
		});
		for (UClass* Concrete : {AInWorldOrderIcon::GetClassObject(), AInWorldOrderIconB::GetClassObject()})
			AddGameNative(Concrete, "UpdateIcons", [&](UFunction* F) { AddStructProperty(F, "OrderLocation", Vector, PF_Parm); });

		UClass* UnitIcon = AInWorldUnitIcon::GetClassObject();
		AddGameNative(UnitIcon, "RenderClock", [&](UFunction* F) {
			AddGameParm(F, ObjectKind(), "M", 0, UMaterial::GetClassObject());
			for (const TCHAR* Name : {"U", "V", "UL", "VL"})
				AddGameParm(F, FloatKind(), Name);
			AddStructProperty(F, "ClockLocation", Vector, PF_Parm);
			AddGameParm(F, FloatKind(), "Radius");
			AddGameParm(F, FloatKind(), "Percent");
			CanvasParm(F, "C");
		});
		AddGameNative(UnitIcon, "MyDrawSuppressionClock", [&](UFunction* F) {
			CanvasParm(F, "C");
			AddGameParm(F, ObjectKind(), "T", 0, UMaterial::GetClassObject());
			AddGameParm(F, FloatKind(), "SX");
			AddGameParm(F, FloatKind(), "SY");
		});
		AddGameNative(UnitIcon, "SetOrderMode", [](UFunction* F) { AddGameParm(F, BoolKind(), "bOn"); });
	}

	// A fade in or out takes a quarter of a second: Opacity moves by
	// DeltaTime x IconFadeRate a tick.
	constexpr FLOAT IconFadeRate = 4.f;
	// An attaching icon moves this share of the rest of the way to its
	// parent each second (times DeltaTime, at most all of it): about 95 %
	// of the way within the quarter second of its fade.
	constexpr FLOAT IconSlideRate = 12.f;
	// Nearer than this to its parent, an attaching icon has arrived.
	constexpr FLOAT IconSlideArrived = 1.f;

	// The members the states use.
	struct FIconStateMembers
	{
		UProperty* Visible = nullptr;
		UProperty* Appearing = nullptr;
		UProperty* Shown = nullptr;
		UProperty* Disappearing = nullptr;
		UProperty* Opacity = nullptr;
		UProperty* ParentIcon = nullptr;
		UProperty* Location = nullptr;
		bool Found() const { return Visible && Appearing && Shown && Disappearing && Opacity && ParentIcon && Location; }
	};

	void SetBit(FScriptAssembler& Code, UProperty* Bit, bool On)
	{
		Code.Token(Tok::LetBool).BoolInstance(Bit).Token(On ? Tok::True : Tok::False);
	}

	// "Opacity = FMin(Opacity + DeltaTime * IconFadeRate, 1.0);", or with
	// bOut "Opacity = FMax(Opacity - DeltaTime * IconFadeRate, 0.0);".
	void EmitFadeStep(FScriptAssembler& Code, const FIconStateMembers& M, UProperty* DeltaTime, bool bOut)
	{
		Code.Token(Tok::Let).Instance(M.Opacity).Native(bOut ? GameNative::FMax : GameNative::FMin);
		Code.Native(bOut ? GameNative::SubtractFloatFloat : GameNative::AddFloatFloat).Instance(M.Opacity);
		Code.Native(GameNative::MultiplyFloatFloat).Local(DeltaTime).FloatConst(IconFadeRate).EndParms();
		Code.EndParms();
		Code.FloatConst(bOut ? 0.f : 1.f).EndParms();
	}

	// "if (Opacity >= 1.0)" (or with bOut "<= 0.0"): the hole of the jump
	// past the body.
	INT IfFaded(FScriptAssembler& Code, const FIconStateMembers& M, bool bOut)
	{
		const INT Hole = Code.JumpIfNotForward();
		Code.Native(bOut ? GameNative::LessEqualFloatFloat : GameNative::GreaterEqualFloatFloat).Instance(M.Opacity).FloatConst(bOut ? 0.f : 1.f).EndParms();
		return Hole;
	}

	// "if (!bVisible) Opacity = 0.0;": a hidden icon fades in from nothing,
	// one caught fading out from where it is.
	void EmitFadeFromHidden(FScriptAssembler& Code, const FIconStateMembers& M)
	{
		const INT Hole = Code.JumpIfNotForward();
		Code.Native(GameNative::NotBool).BoolInstance(M.Visible).EndParms();
		Code.Token(Tok::Let).Instance(M.Opacity).FloatConst(0.f);
		Code.PatchHere(Hole);
	}

	// The state's event Tick(float DeltaTime) of Body(Code, DeltaTime).
	template<class FBody> void AddStateTick(UState* S, FBody&& Body)
	{
		UFunction* Tick = MakeFunction(S, "Tick", FF_Event);
		UProperty* DeltaTime = AddGameParm(Tick, FloatKind(), "DeltaTime");
		LinkFunction(Tick);
		FScriptAssembler Code;
		Body(Code, DeltaTime);
		FinishGameScript(Code, Tick);
	}

	// The state's event BeginState(), run as the state is entered.
	template<class FBody> void AddStateEntry(UState* S, FBody&& Body)
	{
		UFunction* Enter = MakeFunction(S, "BeginState", FF_Event);
		LinkFunction(Enter);
		FScriptAssembler Code;
		Body(Code);
		FinishGameScript(Code, Enter);
	}

	// A state with its label "Begin" (the native requests name it) before
	// a stop: its work is done as it is entered and by its tick.
	UState* AddIconState(UClass* Icon, const TCHAR* Name)
	{
		UState* S = MakeState(Icon, Name);
		FScriptAssembler Code;
		Code.Token(Tok::Stop);
		AddLabelTable(Code, S, {{"Begin", 0}});
		Code.InstallInto(S);
		return S;
	}

	// "SetLocation(Location + (ParentIcon.Location - Location) *
	// FMin(DeltaTime * IconSlideRate, 1.0));" when the icon has a parent.
	void EmitSlideStep(FScriptAssembler& Code, const FIconStateMembers& M, UProperty* DeltaTime)
	{
		const auto Parent = [&] { Code.Instance(M.ParentIcon); };
		const INT NoParent = IfSet(Code, Parent);
		Code.Native(GameNative::SetLocation);
		Code.Native(GameNative::AddVectorVector).Instance(M.Location);
		Code.Native(GameNative::MultiplyVectorFloat);
		Code.Native(GameNative::SubtractVectorVector);
		EmitMemberOf(Code, Parent, M.Location);
		Code.Instance(M.Location).EndParms();
		Code.Native(GameNative::FMin).Native(GameNative::MultiplyFloatFloat).Local(DeltaTime).FloatConst(IconSlideRate).EndParms();
		Code.FloatConst(1.f).EndParms();
		Code.EndParms();
		Code.EndParms();
		Code.EndParms();
		Code.PatchHere(NoParent);
	}

	// "if (ParentIcon == None || the squared distance to ParentIcon <
	// IconSlideArrived squared)": the hole of the jump past the body.
	INT IfArrived(FScriptAssembler& Code, const FIconStateMembers& M)
	{
		const auto Parent = [&] { Code.Instance(M.ParentIcon); };
		const INT NoParent = IfSet(Code, Parent);
		const INT Away = Code.JumpIfNotForward();
		Code.Native(GameNative::LessFloatFloat).Native(GameNative::DotVectorVector);
		for (INT i = 0; i < 2; i++)
		{
			Code.Native(GameNative::SubtractVectorVector);
			EmitMemberOf(Code, Parent, M.Location);
			Code.Instance(M.Location).EndParms();
		}
		Code.EndParms();
		Code.FloatConst(IconSlideArrived * IconSlideArrived).EndParms();
		Code.PatchHere(NoParent);
		return Away;
	}

	// The script states the native requests go to. Appearing shows the
	// icon and fades it in over a quarter second, then it is Shown;
	// Disappearing fades it out as long and hides it; StowedAway hides it
	// at once; Attaching shows it, fading in, and slides it to its parent,
	// then it is Shown; AttachedToParent leaves it as it is.
	bool AddIconStates()
	{
		UClass* Icon = AInWorldIcon::GetClassObject();
		FIconStateMembers M;
		M.Visible = FindScriptMember(Icon, "bVisible");
		M.Appearing = FindScriptMember(Icon, "bAppearing");
		M.Shown = FindScriptMember(Icon, "bShown");
		M.Disappearing = FindScriptMember(Icon, "bDisappearing");
		M.Opacity = FindScriptMember(Icon, "Opacity");
		M.ParentIcon = FindScriptMember(Icon, "ParentIcon");
		M.Location = FindScriptMember(AActor::GetClassObject(), "Location");
		if (!M.Found() || FindObject<UState>(Icon, "Appearing"))
			return M.Found();

		UState* Appearing = AddIconState(Icon, "Appearing");
		AddStateEntry(Appearing, [&](FScriptAssembler& Code) {
			EmitFadeFromHidden(Code, M);
			SetBit(Code, M.Visible, true);
			SetBit(Code, M.Appearing, true);
			SetBit(Code, M.Disappearing, false);
		});
		AddStateTick(Appearing, [&](FScriptAssembler& Code, UProperty* DeltaTime) {
			EmitFadeStep(Code, M, DeltaTime, false);
			const INT Hole = IfFaded(Code, M, false);
			Code.Native(GameNative::GotoState).NameConst("Shown").EndParms();
			Code.PatchHere(Hole);
		});

		UState* Shown = AddIconState(Icon, "Shown");
		AddStateEntry(Shown, [&](FScriptAssembler& Code) {
			SetBit(Code, M.Visible, true);
			SetBit(Code, M.Appearing, false);
			SetBit(Code, M.Shown, true);
			SetBit(Code, M.Disappearing, false);
			Code.Token(Tok::Let).Instance(M.Opacity).FloatConst(1.f);
		});

		UState* Disappearing = AddIconState(Icon, "Disappearing");
		AddStateEntry(Disappearing, [&](FScriptAssembler& Code) {
			SetBit(Code, M.Appearing, false);
			SetBit(Code, M.Shown, false);
			SetBit(Code, M.Disappearing, true);
		});
		AddStateTick(Disappearing, [&](FScriptAssembler& Code, UProperty* DeltaTime) {
			EmitFadeStep(Code, M, DeltaTime, true);
			const INT Hole = IfFaded(Code, M, true);
			SetBit(Code, M.Disappearing, false);
			SetBit(Code, M.Visible, false);
			Code.PatchHere(Hole);
		});

		UState* Stowed = AddIconState(Icon, "StowedAway");
		AddStateEntry(Stowed, [&](FScriptAssembler& Code) {
			for (UProperty* Bit : {M.Visible, M.Appearing, M.Shown, M.Disappearing})
				SetBit(Code, Bit, false);
		});

		UState* Attaching = AddIconState(Icon, "Attaching");
		AddStateEntry(Attaching, [&](FScriptAssembler& Code) {
			EmitFadeFromHidden(Code, M);
			SetBit(Code, M.Visible, true);
			SetBit(Code, M.Appearing, true);
			SetBit(Code, M.Disappearing, false);
		});
		AddStateTick(Attaching, [&](FScriptAssembler& Code, UProperty* DeltaTime) {
			EmitFadeStep(Code, M, DeltaTime, false);
			EmitSlideStep(Code, M, DeltaTime);
			const INT NotFaded = IfFaded(Code, M, false);
			const INT NotThere = IfArrived(Code, M);
			Code.Native(GameNative::GotoState).NameConst("Shown").EndParms();
			Code.PatchHere(NotThere);
			Code.PatchHere(NotFaded);
		});

		AddIconState(Icon, "AttachedToParent");
		return true;
	}

	const FScriptDefault InWorldIconDefaults[] = {
		{"InWorldIcon", "Alpha", "255"},
		{"InWorldIcon", "Opacity", "1.0"},
		{"InWorldIcon", "NearDistance", "300"},
		{"InWorldIcon", "FarDistance", "3000"},
		{"InWorldIcon", "NearScale", "1.0"},
		{"InWorldIcon", "FarScale", "0.4"},
		{"InWorldIcon", "BaseScale", "1.0"},
		{"InWorldIcon", "IconScaleX", "1.0"},
		{"InWorldIcon", "IconScaleY", "1.0"},
		{"InWorldIcon", "TileScaleX", "1.0"},
		{"InWorldIcon", "TileScaleY", "1.0"},
		{"InWorldIcon", "DistanceScale", "1.0"},
		{"InWorldIcon", "OcclusionInterval", "0.2"},
		{"InWorldIcon", "OcclusionTolerance", "40"},
		{"InWorldIcon", "MaxDrawDistance", "6000"},
		{"InWorldIcon", "DrawColor", "(R=255,G=255,B=255,A=255)"},
	};
} // namespace

bool AddInWorldIconScript(UObject* Package)
{
	UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	if (!Vector)
		return false;
	AddIconNatives(Vector);
	if (!AddIconStates())
	{
		GlobalWarn->Logf("The in-world icon's states lack a member");
		return false;
	}
	FPlainTestArchive Plain;
	for (UClass* Class : {AInWorldIcon::GetClassObject(), AInWorldOrderIconBase::GetClassObject(), AInWorldOrderIcon::GetClassObject(),
			 AInWorldOrderIconB::GetClassObject(), AInWorldUnitIcon::GetClassObject()})
		Class->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, InWorldIconDefaults, (INT)(sizeof(InWorldIconDefaults) / sizeof(InWorldIconDefaults[0]))) &&
		AddSampleUnitIconScript(Package) && AddSampleOrderIconDefaults(Package);
}
