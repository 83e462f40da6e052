// The camera effect sub-action's fade over its window with the viewing
// player controller's add and remove events, and the saturation and
// render-target effects' native work.
#include "engine/render/CameraEffects.h"
#include "engine/render/RenderResource.h"
#include "tests/engine/matinee/SceneWorld.h"

namespace
{
	// Checks a camera effect sub-action without real player script. The fixture builds a player
	// controller class whose two events consist of bytecode calling one recording native, so each
	// event the sub-action sends becomes a line of text in Heard. Tests set up a sub-action, call
	// Update with a scene and a position, then compare the effect's strength, the status and
	// Heard. The last test leaves the scene aside and drives the saturation and render-target
	// effects directly, watching one engine global and one destructor flag.
	constexpr INT NATIVE_RecordCameraEffect = 3462;

	// Reads its arguments from the calling bytecode in the order AddEvent writes them: name,
	// effect, flag. Each read moves the stream on, so they stay separate statements. A line reads
	// "Viewer AddCameraEffect Blur 1"; a null effect is written as "None".
	DWORD execRecordCameraEffect(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		UObject* Effect = Stack.ReadObjectParm();
		const UBOOL Flag = Stack.ReadBoolParm();
		Stack.SkipEndOfParms();
		ControllerWorld::Heard.push_back(std::string(Self->GetName()) + " " + Event.ToText() + " " + (Effect ? Effect->GetName() : "None") + " " +
			std::to_string(Flag));
		return NR_NoValue;
	}

	struct CameraEffects : public SceneWorld
	{
		ASceneManager* Scene = nullptr;
		APlayerController* Viewer = nullptr;
		UCameraEffect* Effect = nullptr;

		void SetUp() override
		{
			SceneWorld::SetUp();
			RegisterNative(NATIVE_RecordCameraEffect, &execRecordCameraEffect);
			// A player controller whose script keeps camera effects.
			UClass* Class = MakeScriptClass(Map, "EffectViewer", APlayerController::GetClassObject());
			AddEvent(Class, "AddCameraEffect", true);
			AddEvent(Class, "RemoveCameraEffect", false);
			FinishScriptClass(Class);
			Scene = SpawnScene("Scene");
			Viewer = (APlayerController*)SpawnOf(Class, "Viewer");
			Scene->ViewerActor = Viewer;
			Effect = (UCameraEffect*)UObject::ConstructObject(UCamBlur::GetClassObject(), Map, FName("Blur", FNAME_Add), 0);
			// This global outlives a test, so each one starts it from a known value.
			GCameraSaturation = 0.f;
		}
		// Builds an event whose body passes its own name and parameters to the recorder. Without a
		// flag parameter the argument list ends after the effect, and the tests expect the
		// recorded flag to be 0.
		void AddEvent(UClass* Class, const TCHAR* Name, bool bWithFlag)
		{
			UFunction* F = MakeFunction(Class, Name, FF_Event);
			UObjectProperty* Parm = AddParm<UObjectProperty>(F, "NewEffect");
			Parm->ObjectClass = UCameraEffect::GetClassObject();
			UBoolProperty* Flag = bWithFlag ? AddParm<UBoolProperty>(F, "RemoveExisting") : nullptr;
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Native(NATIVE_RecordCameraEffect).NameConst(Name).Local(Parm);
			if (Flag)
				Code.Local(Flag);
			Code.EndParms();
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
		USubActionCameraEffect* Fade(FLOAT From, FLOAT To, FLOAT Start, FLOAT Length)
		{
			auto* S = Make<USubActionCameraEffect>();
			S->Effect = Effect;
			S->FromAlpha = From;
			S->ToAlpha = To;
			S->StartPct = Start;
			S->SpanPct = Length;
			// The end is stored separately from the span, so a test can make the two disagree.
			S->EndPct = Start + Length;
			return S;
		}
	};
}

struct FFadeCase
{
	const char* Name;
	FLOAT From, To, Start, Length, Position;
	bool bRemoveAtEnd;
	// Not compared when Status is waiting; the test then expects the strength it set beforehand.
	FLOAT Strength;
	UBOOL Answer;
	BYTE Status;
	std::vector<std::string> Heard;
};

// The strength is interpolated by (position - start) / length: (3 - 2) / 4 gives 0.25. It is not
// clamped, so position 2 in a window from 0 to 1 gives 2. Fading to 0 sends the remove event even
// without the removal flag.
TEST_F(CameraEffects, TheSubActionFadesTheStrengthAndAddsOrRemovesTheEffect)
{
	const FFadeCase Cases[] = {
		{"a quarter of the way", 0.f, 1.f, 2.f, 4.f, 3.f, false, 0.25f, 1, SASTATUS_Running, {"Viewer AddCameraEffect Blur 1"}},
		{"no running length", 0.2f, 0.7f, 2.f, 0.f, 2.f, false, 0.7f, 1, SASTATUS_Waiting, {}},
		{"no running length, inside", 0.2f, 0.7f, 2.f, 0.f, 1.f, false, 0.7f, 1, SASTATUS_Waiting, {}},
		{"faded out", 1.f, 0.f, 0.f, 1.f, 1.f, false, 0.f, 1, SASTATUS_Running, {"Viewer RemoveCameraEffect Blur 0"}},
		{"past the end without removal", 0.f, 1.f, 0.f, 1.f, 2.f, false, 2.f, 1, SASTATUS_Ending, {"Viewer AddCameraEffect Blur 1"}},
		{"past the end with removal", 0.f, 1.f, 0.f, 1.f, 2.f, true, 2.f, 1, SASTATUS_Ending, {"Viewer RemoveCameraEffect Blur 0"}},
	};
	for (const FFadeCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Heard.clear();
		// A value no fade here produces, so an untouched strength can be told from a written one.
		Effect->Strength = -7.f;
		// A new sub-action for each row, since Status carries over from one Update to the next.
		auto* S = Fade(C.From, C.To, C.Start, C.Length);
		if (C.bRemoveAtEnd)
			S->CameraEffectFlags |= USubActionCameraEffect::bRemoveAtEnd;
		EXPECT_EQ(S->Update(Scene, C.Position), C.Answer);
		EXPECT_EQ(S->Status, C.Status);
		const FLOAT Expected = C.Status == SASTATUS_Waiting ? -7.f : C.Strength;
		EXPECT_FLOAT_EQ(Effect->Strength, Expected) << "a waiting sub-action leaves the effect";
		EXPECT_EQ(Heard, C.Heard);
	}
}

TEST_F(CameraEffects, ARunningLengthOfZeroTakesTheEndValueAndRemovalExpiresNext)
{
	auto* Snap = Fade(0.f, 0.6f, 1.f, 0.f);
	Snap->Status = SASTATUS_Running;
	// Position 2 now lies between start 1 and end 3 while the span is still 0, so dividing by the
	// span would fail; the end value 0.6 is expected instead.
	Snap->EndPct = 3.f;
	EXPECT_TRUE(Snap->Update(Scene, 2.f));
	EXPECT_EQ(Effect->Strength, 0.6f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Viewer AddCameraEffect Blur 1"}));

	Heard.clear();
	auto* Out = Fade(0.f, 1.f, 0.f, 1.f);
	Out->CameraEffectFlags |= USubActionCameraEffect::bRemoveAtEnd;
	EXPECT_TRUE(Out->Update(Scene, 1.5f));
	EXPECT_EQ(Out->Status, SASTATUS_Ending);
	// The first update past the end still answers true and sends the removal; the next one only
	// expires, so Heard holds a single event for both.
	EXPECT_FALSE(Out->Update(Scene, 1.6f));
	EXPECT_EQ(Out->Status, SASTATUS_Expired);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Viewer RemoveCameraEffect Blur 0"}));
	EXPECT_EQ(Out->Describe(), FString());
}

TEST_F(CameraEffects, WithoutAPlayerOrAnEffectNothingIsSent)
{
	auto* S = Fade(0.f, 1.f, 0.f, 1.f);
	Scene->ViewerActor = Spawn<AActor>("NotAPlayer");
	EXPECT_TRUE(S->Update(Scene, 0.5f));
	Scene->ViewerActor = Viewer;
	S->Effect = nullptr;
	EXPECT_TRUE(S->Update(Scene, 0.5f));
	EXPECT_TRUE(Heard.empty());
	// The first update would have written 0.5 halfway through the fade, so 0 shows that without a
	// player the strength is left alone too.
	EXPECT_EQ(Effect->Strength, 0.f);
}

namespace
{
	// Lives outside the resource so that it can still be read once the resource is gone.
	bool GResourceDeleted = false;
	class FOwnedResource : public FRenderResource
	{
	public:
		QWORD GetCacheId() override { return 1; }
		INT GetRevision() override { return 1; }
		~FOwnedResource() override { GResourceDeleted = true; }
	};
}

TEST_F(CameraEffects, SaturationPublishesItsLevelAndTheRenderTargetFreesItsResource)
{
	auto* Saturation = Make<UCamSaturation>();
	Saturation->SaturationLevel = 255;
	UCameraEffect* AsEffect = Saturation;
	AsEffect->PreRender(nullptr, nullptr);
	EXPECT_EQ(GCameraSaturation, 1.f);
	// Levels are divided by 255, so 51 gives 0.2.
	Saturation->SaturationLevel = 51;
	AsEffect->PreRender(nullptr, nullptr);
	EXPECT_FLOAT_EQ(GCameraSaturation, 0.2f);
	AsEffect->PostRender(nullptr, nullptr);
	EXPECT_FALSE(AsEffect->SpareQuery());
	UObject::DestroyOnce(Saturation);
	// Destroying the effect puts the global back to 0, so its level does not linger.
	EXPECT_EQ(GCameraSaturation, 0.f);

	auto* Target = Make<UCamRenderTarget>();
	GResourceDeleted = false;
	// The effect owns this resource and deletes it when destroyed, so the test must not delete it
	// as well.
	Target->TargetResource = new (EC_EngineNew) FOwnedResource();
	UObject::DestroyOnce(Target);
	EXPECT_TRUE(GResourceDeleted);
	// The effect's memory is still readable after DestroyOnce, which clears the pointer as well as
	// freeing the resource.
	EXPECT_EQ(Target->TargetResource, nullptr);
	// An effect that never received a resource must also get through destruction.
	auto* Empty = Make<UCamRenderTarget>();
	UObject::DestroyOnce(Empty);
	EXPECT_EQ(Empty->TargetResource, nullptr);
}
