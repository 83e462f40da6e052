#include "devkit/game/InWorldIconScript.h"
#include "devkit/game/GameScriptCode.h"
#include "core/base/CoreGlobals.h"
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
		AddGameNative(Icon, "DrawJEXHud", [&](UFunction* F) {
			CanvasParm(F, "C");
			HudParm(F, "H");
			AddGameParm(F, IntKind(), "Extra");
			AddGameParm(F, BoolKind(), "bSkip");
		});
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

	// The script states the native requests go to. Appearing shows the
	// icon at full opacity, then it is Shown; Disappearing hides it (the
	// quarter-second fades wait for the script's latent sleep); StowedAway
	// hides it at once; Attaching shows it at full opacity in its slot;
	// AttachedToParent leaves it as it is.
	bool AddIconStates()
	{
		UClass* Icon = AInWorldIcon::GetClassObject();
		UProperty* Visible = FindScriptMember(Icon, "bVisible");
		UProperty* Appearing = FindScriptMember(Icon, "bAppearing");
		UProperty* Shown = FindScriptMember(Icon, "bShown");
		UProperty* Disappearing = FindScriptMember(Icon, "bDisappearing");
		UProperty* Opacity = FindScriptMember(Icon, "Opacity");
		if (!Visible || !Appearing || !Shown || !Disappearing || !Opacity || FindObject<UState>(Icon, "Appearing"))
			return Visible && Appearing && Shown && Disappearing && Opacity;
		constexpr INT NATIVE_GotoState = 113;
		auto Set = [](FScriptAssembler& Code, UProperty* Bit, bool On) {
			Code.Token(Tok::LetBool).BoolInstance(Bit).Token(On ? Tok::True : Tok::False);
		};
		auto Fade = [&](FScriptAssembler& Code, bool In) { Code.Token(Tok::Let).Instance(Opacity).FloatConst(In ? 1.f : 0.f); };
		// A state whose Body runs from its label "Begin" (the requests that
		// name the label) or, OnEntry, as it is entered (the requests that
		// name none).
		auto State = [&](const TCHAR* Name, auto&& Body, bool OnEntry = false) {
			UState* S = MakeState(Icon, Name);
			FScriptAssembler Code;
			if (OnEntry)
			{
				UFunction* Enter = MakeFunction(S, "BeginState", FF_Event);
				LinkFunction(Enter);
				FScriptAssembler EnterCode;
				Body(EnterCode);
				FinishGameScript(EnterCode, Enter);
			}
			else
				Body(Code);
			Code.Token(Tok::Stop);
			AddLabelTable(Code, S, {{"Begin", 0}});
			Code.InstallInto(S);
		};
		State("Appearing", [&](FScriptAssembler& Code) {
			Set(Code, Visible, true);
			Set(Code, Appearing, true);
			Set(Code, Disappearing, false);
			Fade(Code, true);
			Code.Native(NATIVE_GotoState).NameConst("Shown").EndParms();
		});
		State(
			"Shown",
			[&](FScriptAssembler& Code) {
				Set(Code, Visible, true);
				Set(Code, Appearing, false);
				Set(Code, Shown, true);
				Code.Token(Tok::Let).Instance(Opacity).FloatConst(1.f);
			},
			true);
		State("Disappearing", [&](FScriptAssembler& Code) {
			Set(Code, Appearing, false);
			Set(Code, Shown, false);
			Set(Code, Disappearing, true);
			Fade(Code, false);
			Set(Code, Disappearing, false);
			Set(Code, Visible, false);
		});
		State(
			"StowedAway",
			[&](FScriptAssembler& Code) {
				for (UProperty* Bit : {Visible, Appearing, Shown, Disappearing})
					Set(Code, Bit, false);
			},
			true);
		State(
			"Attaching",
			[&](FScriptAssembler& Code) {
				Set(Code, Visible, true);
				Code.Token(Tok::Let).Instance(Opacity).FloatConst(1.f);
			},
			true);
		State("AttachedToParent", [](FScriptAssembler&) {});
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
	return !Plain.IsError && ApplyScriptDefaults(Package, InWorldIconDefaults, (INT)(sizeof(InWorldIconDefaults) / sizeof(InWorldIconDefaults[0])));
}
