// The actor's natives about maps, skins, class descriptions and the
// download cache: only the map of the last travel has an answer.
#include "core/config/URL.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/GameEngineLink.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cstring>
#include <string>

namespace
{
	class AMapNativesActor : public AActor
	{
		DECLARE_CLASS(AMapNativesActor, AActor, UObject)
	public:
		AMapNativesActor() {}
	};
	IMPLEMENT_CLASS(AMapNativesActor, "EngineTest", "MapNativesActor", 0)

	enum : INT
	{
		// The entries after this one count up from 3930. SetUp pairs each number with a native by
		// name, so a new entry needs its own row in that table before a statement can call it.
		MAPNAT_GetMapName = 3930,
		MAPNAT_GetNextSkin,
		MAPNAT_GetURLMap,
		MAPNAT_GetNextInt,
		MAPNAT_GetNextIntDesc,
		MAPNAT_GetCacheEntry,
		MAPNAT_MoveCacheEntry,
		MAPNAT_Multiply_ColorFloat,
	};

	// A game engine that answers with its last travel's URL.
	struct FMapNativesEngineLink : FGameEngineLink
	{
		// Null means that there was no travel yet; the map native must then answer with empty
		// text.
		FURL* URL = nullptr;
		FURL* GetCurrentURL() override { return URL; }
	};

	// Binds the natives to numbers, routes the engine link to Link, and runs assembled statements
	// on Self. A test changes what the natives can see through Level->Engine and Link.URL.
	struct ActorMapNatives : public ControllerWorld
	{
		AActor* Self = nullptr;
		FMapNativesEngineLink Link;
		FURL URL;
		UProperty* IntVariable = nullptr;
		UProperty* NameVariable = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			const struct
			{
				INT Number;
				const TCHAR* Name;
			} Natives[] = {
				{MAPNAT_GetMapName, "intAActorexecGetMapName"},
				{MAPNAT_GetNextSkin, "intAActorexecGetNextSkin"},
				{MAPNAT_GetURLMap, "intAActorexecGetURLMap"},
				{MAPNAT_GetNextInt, "intAActorexecGetNextInt"},
				{MAPNAT_GetNextIntDesc, "intAActorexecGetNextIntDesc"},
				{MAPNAT_GetCacheEntry, "intAActorexecGetCacheEntry"},
				{MAPNAT_MoveCacheEntry, "intAActorexecMoveCacheEntry"},
				{MAPNAT_Multiply_ColorFloat, "intAActorexecMultiply_ColorFloat"},
			};
			// A failed ASSERT returns from SetUp at once, so Self and the two variables stay null
			// in that case.
			for (const auto& N : Natives)
				ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
			Self = Spawn<AMapNativesActor>("Self");
			ASSERT_NE(Self, nullptr);
			// Two real properties of the actor serve as out operands. A native that wrote to them
			// would change Self->LightHue or Self->Tag, which the second test checks after each
			// run.
			IntVariable = FindField<UProperty>(AActor::GetClassObject(), "LightHue");
			NameVariable = FindField<UProperty>(AActor::GetClassObject(), "Tag");
			ASSERT_NE(IntVariable, nullptr);
			ASSERT_NE(NameVariable, nullptr);
			SetGameEngineLink(&Link);
		}
		void TearDown() override
		{
			// Link is a member of this fixture, so the global pointer to it must be cleared before
			// the fixture is destroyed.
			SetGameEngineLink(nullptr);
			ControllerWorld::TearDown();
		}

		// Runs one statement of Code on Self: its result bits, and the
		// text it answered (a text result or a written string).
		DWORD Run(FScriptAssembler& Code, std::string& Text)
		{
			UStruct* Holder = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), Map, FName(), 0);
			Code.Token(Tok::Nothing);
			Code.InstallInto(Holder);
			FFrame Frame(Self, Holder, Holder->Script);
			// The buffer starts zeroed because a string native treats it as an existing FString
			// and replaces it; random bytes would look like a string that owns storage.
			alignas(16) BYTE Out[32] = {};
			const DWORD Bits = Frame.Step(Self, Out);
			Text.clear();
			// The result bits say where the answer is. With NR_Text it is behind ScriptResultText
			// and Out is not read; with NR_Written an FString lies in Out itself.
			if (Bits == NR_Text)
				Text = ScriptResultText ? ScriptResultText : "(null)";
			else if (Bits == NR_Written)
			{
				FString* S = (FString*)Out;
				Text = **S;
				EXPECT_EQ(S->Num, 0) << "an empty string holds no storage";
			}
			return Bits;
		}
	};
}

TEST_F(ActorMapNatives, URLMapIsTheLastTravelsMapText)
{
	// The native needs a level with a non-null Engine before it asks the link, and any object will
	// do. The end of this test sets it to null and gets empty text although a URL is there.
	Level->Engine = Level;
	const struct
	{
		const char* Name;
		bool HasURL;
		const char* Map;
		const char* Expected;
	} Cases[] = {
		{"no map loaded", false, "", ""},
		{"a URL without a map", true, "", ""},
		{"the map as the URL holds it", true, "M01_BEACH.jexmap", "M01_BEACH.jexmap"},
		{"no extension added", true, "Menumap0", "Menumap0"},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		URL.Map = C.Map;
		Link.URL = C.HasURL ? &URL : nullptr;
		FScriptAssembler Code;
		Code.Native(MAPNAT_GetURLMap).EndParms();
		std::string Text;
		EXPECT_EQ(Run(Code, Text), (DWORD)NR_Text);
		EXPECT_EQ(Text, C.Expected);
	}
	// An actor whose level has no engine has no travel to ask about.
	Level->Engine = nullptr;
	// The URL still holds "Menumap0" from the last case, so empty text here can come only from the
	// missing engine.
	Link.URL = &URL;
	FScriptAssembler Code;
	Code.Native(MAPNAT_GetURLMap).EndParms();
	std::string Text;
	EXPECT_EQ(Run(Code, Text), (DWORD)NR_Text);
	EXPECT_EQ(Text, "");
}

TEST_F(ActorMapNatives, TheOthersReadTheirOperandsAndAnswerNothing)
{
	// Known values that no native below may touch; they are compared again after each pass.
	Self->LightHue = 77;
	Self->Tag = FName("Kept", FNAME_Add);
	const struct
	{
		const char* Name;
		INT Native;
		DWORD Bits;
	} Cases[] = {
		{"GetMapName", MAPNAT_GetMapName, NR_Written},
		{"GetNextSkin", MAPNAT_GetNextSkin, NR_NoValue},
		{"GetNextInt", MAPNAT_GetNextInt, NR_Written},
		{"GetNextIntDesc", MAPNAT_GetNextIntDesc, NR_NoValue},
		{"GetCacheEntry", MAPNAT_GetCacheEntry, NR_Written},
		{"MoveCacheEntry", MAPNAT_MoveCacheEntry, NR_Written},
	};
	for (const auto& C : Cases)
	{
		// Only the natives with a second out variable build a different statement in the second
		// pass; the others run the same one twice.
		for (bool LeaveOut : {false, true})
		{
			SCOPED_TRACE(std::string(C.Name) + (LeaveOut ? " with an operand left out" : ""));
			FScriptAssembler Code;
			Code.Native(C.Native);
			switch (C.Native)
			{
			case MAPNAT_GetMapName:
				Code.StringConst("DM-").StringConst("Current").IntConst(1);
				break;
			case MAPNAT_GetNextSkin:
				Code.StringConst("Skins").StringConst("Current").IntConst(1).Instance(IntVariable);
				// Tok::Nothing takes the place of an omitted operand. The native has to consume it
				// like a variable, or the bytes after it are read from the wrong place.
				if (LeaveOut)
					Code.Token(Tok::Nothing);
				else
					Code.Instance(NameVariable);
				break;
			case MAPNAT_GetNextInt:
				Code.StringConst("Engine.GameInfo").IntConst(0);
				break;
			case MAPNAT_GetNextIntDesc:
				Code.StringConst("Engine.GameInfo").IntConst(0).Instance(IntVariable);
				if (LeaveOut)
					Code.Token(Tok::Nothing);
				else
					Code.Instance(NameVariable);
				break;
			case MAPNAT_GetCacheEntry:
				Code.IntConst(3).Instance(IntVariable);
				if (LeaveOut)
					Code.Token(Tok::Nothing);
				else
					Code.Instance(NameVariable);
				break;
			case MAPNAT_MoveCacheEntry:
				Code.StringConst("A.uxx").StringConst("B.u");
				break;
			}
			Code.EndParms();
			// The stream must be read in step: the next statement runs.
			Code.Native(MAPNAT_Multiply_ColorFloat).IntConst(0x00030201).FloatConst(2.f).EndParms();
			UStruct* Holder = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), Map, FName(), 0);
			Code.Token(Tok::Nothing);
			Code.InstallInto(Holder);
			FFrame Frame(Self, Holder, Holder->Script);
			// A string result replaces a string; an int answer overwrites
			// whatever was there.
			alignas(16) BYTE Out[32] = {};
			// The int answer expected is 0, which a zeroed buffer would show even if nothing were
			// written. Filling it with 0xEE proves the write. String natives keep the zeroed
			// buffer, since they read it as an FString first.
			if (C.Bits == NR_Written && (C.Native == MAPNAT_GetCacheEntry || C.Native == MAPNAT_MoveCacheEntry))
				memset(Out, 0xEE, sizeof(Out));
			EXPECT_EQ(Frame.Step(Self, Out), C.Bits);
			if (C.Native == MAPNAT_GetCacheEntry || C.Native == MAPNAT_MoveCacheEntry)
			{
				INT Answer;
				memcpy(&Answer, Out, sizeof(Answer));
				EXPECT_EQ(Answer, 0);
			}
			else if (C.Bits == NR_Written)
			{
				EXPECT_EQ(((FString*)Out)->Num, 0);
			}
			// Removes the 0xEE bytes or the previous answer, so that the bytes checked next come
			// from the multiplication.
			memset(Out, 0, sizeof(Out));
			EXPECT_EQ(Frame.Step(Self, Out), (DWORD)NR_Written);
			// The colour 0x00030201 lies in memory as 1, 2, 3, 0, and times 2 its first two bytes
			// become 2 and 4. Any other result means that the first native stopped too early or
			// too late in the stream.
			EXPECT_EQ(Out[0], 2);
			EXPECT_EQ(Out[1], 4);
			EXPECT_EQ(Self->LightHue, 77) << "out variables keep their values";
			EXPECT_EQ(Self->Tag, FName("Kept", FNAME_Find));
		}
	}
}
