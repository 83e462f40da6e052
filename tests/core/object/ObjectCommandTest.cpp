/*
 * Feeds text lines to ExecScriptCommand on a live object and checks which exec function runs, on
 * which object and with what parameters. The fixture builds several functions on one class, all
 * with the same recording native entry, so a call shows up in the file-wide LastCall and a
 * complaint in Out. LastCall keeps its count from call to call, so it must be cleared before a new
 * count of one can be expected.
 */
#include "core/base/CoreGlobals.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	class UCommandTarget : public UObject
	{
		DECLARE_CLASS(UCommandTarget, UObject, UObject)
	public:
		UCommandTarget() {}
	};
	IMPLEMENT_CLASS(UCommandTarget, "CoreTest", "CommandTarget", 0)

	struct FCommandArchive : public FArchive
	{};

	// What the last call of an exec function received: the object and every
	// parameter as text, read from the frame's parameter block.
	struct FCallRecord
	{
		INT Calls = 0;
		UObject* Self = nullptr;
		std::string Function;
		std::vector<std::string> Parms;
	} LastCall;

	// Walks the fields of whichever function is being called, so one native entry serves every
	// signature the fixture declares.
	DWORD execRecordCommand(UObject* Context, FFrame& Stack, void*)
	{
		LastCall.Calls++;
		LastCall.Self = Context;
		LastCall.Function = Stack.Node->GetName();
		LastCall.Parms.clear();
		for (FFieldIterator It(Stack.Node); It; ++It)
		{
			if (!(It->PropFlags & PF_Parm))
				continue;
			FString Text;
			// Values are recorded in exported form, not as typed: a bool given as "1" is recorded
			// as "True", and an object as its class and quoted path.
			It->ExportTextItem(Text, Stack.Locals + It->Offset, nullptr, 0);
			LastCall.Parms.push_back(*Text);
		}
		return NR_NoValue;
	}

	struct ObjectCommands : public testing::Test
	{
		UClass* Class = nullptr;
		UPackage* Package = nullptr;
		UCommandTarget* Object = nullptr;
		UCommandTarget* Other = nullptr;
		FCollectingDevice Out;
		UFunction* Building = nullptr;

		void SetUp() override
		{
			StartObjectSystem();
			LastCall = FCallRecord();
			Class = UCommandTarget::GetClassObject();
			Package = UObject::CreatePackage(nullptr, "CmdTest");
			Object = (UCommandTarget*)UObject::ConstructObject(Class, Package, FName("Commanded", FNAME_Add));
			Other = (UCommandTarget*)UObject::ConstructObject(Class, Package, FName("Other", FNAME_Add));

			Begin("SetValues", FF_Exec);
			Parm<UIntProperty>("Count");
			Parm<UNameProperty>("Tag");
			Parm<UBoolProperty>("Flag", PF_OptionalParm);
			End();
			Begin("Say", FF_Exec);
			Parm<UStrProperty>("Text");
			End();
			Begin("Greet", FF_Exec);
			Parm<UObjectProperty>("Who", 0, (UClass*)Class);
			Parm<UIntProperty>("Times");
			End();
			Begin("Toggle", FF_Exec);
			Parm<UBoolProperty>("On");
			End();
			// Has a native entry like the others but lacks FF_Exec, so a command line must not
			// reach it.
			Begin("Hidden", 0);
			Parm<UIntProperty>("Count");
			End();
			FCommandArchive Ar;
			Class->Link(Ar, 0);
			ScriptingEnabled = 1;
		}

		void TearDown() override
		{
			ScriptingEnabled = 0;
			LastCall = FCallRecord();
		}

		// Begin, then Parm for each parameter in order, then End: the three share Building, so
		// only one function can be under construction at a time.
		void Begin(const TCHAR* Name, DWORD Flags)
		{
			Building = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), Class, FName(Name, FNAME_Add));
			Building->FunctionFlags = Flags | FF_Native;
			Building->NativeEntry = &execRecordCommand;
		}
		template<class T, class... A> void Parm(const TCHAR* Name, DWORD Flags = 0, A... Extra)
		{
			// Each parameter is declared at offset 0; the recorder reads at It->Offset, so it
			// relies on the link in End to place them.
			DeclareNativeProperty<T>(Building, Name, 0, PF_Parm | Flags, Extra...);
		}
		void End()
		{
			// Declared fields come first in the chain: turn it round.
			UField* Reversed = nullptr;
			// For SetValues the chain arrives as Flag, Tag, Count and leaves as Count, Tag, Flag,
			// the order in which a line gives its arguments.
			for (UField* F = Building->FirstChild; F;)
			{
				UField* Next = F->Next;
				F->Next = Reversed;
				Reversed = F;
				F = Next;
			}
			Building->FirstChild = Reversed;
			FCommandArchive Ar;
			Building->Link(Ar, 1);
			// Only parameters are declared, no locals, so the whole data size is the parameter
			// size.
			Building->ParamsSize = (_WORD)Building->DataSize;
			Building->Next = Class->FirstChild;
			Class->FirstChild = Building;
		}

		std::vector<std::string> Parms(std::initializer_list<const TCHAR*> Texts)
		{
			std::vector<std::string> V;
			for (const TCHAR* T : Texts)
				V.push_back(T);
			return V;
		}
	};
}

TEST_F(ObjectCommands, LineCallsExecFunctionWithItsParameters)
{
	struct FCase
	{
		const TCHAR* Line;
		const TCHAR* Function;
		std::vector<std::string> Parms;
	};
	// The lower-case line still expects "SetValues", since the recorder takes the name from the
	// function and not from the line.
	const FCase Cases[] = {
		{"SetValues 12 Alpha true", "SetValues", Parms({"12", "Alpha", "True"})},
		{"setvalues 12 Alpha 1", "SetValues", Parms({"12", "Alpha", "True"})},
		// An optional parameter left out stays zero.
		{"SetValues 3 Beta", "SetValues", Parms({"3", "Beta", "False"})},
		// Blanks before the arguments and a comment after them change nothing.
		{"  SetValues \t 7 \t Gamma", "SetValues", Parms({"7", "Gamma", "False"})},
		{"SetValues 7 Gamma ; not a parameter", "SetValues", Parms({"7", "Gamma", "False"})},
		// A string takes the rest of the line.
		{"Say hello, world", "Say", Parms({"hello, world"})},
		{"Greet Other 4", "Greet", Parms({"CommandTarget'CmdTest.Other'", "4"})},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Line);
		LastCall = FCallRecord();
		EXPECT_TRUE(Object->ExecScriptCommand(C.Line, Out));
		ASSERT_EQ(LastCall.Calls, 1);
		EXPECT_EQ(LastCall.Self, Object);
		EXPECT_EQ(LastCall.Function, C.Function);
		EXPECT_EQ(LastCall.Parms, C.Parms);
	}
	EXPECT_EQ(Out.Lines, 0) << *Out.Text;
}

TEST_F(ObjectCommands, ExecutorFillsTheFirstParameter)
{
	// Other goes into Who, so the 5 on the line is read as Times.
	EXPECT_TRUE(Object->ExecScriptCommand("Greet 5", Out, Other));
	ASSERT_EQ(LastCall.Calls, 1);
	EXPECT_EQ(LastCall.Parms, Parms({"CommandTarget'CmdTest.Other'", "5"}));

	// An executor of another class does not fit: the line gives the object.
	LastCall = FCallRecord();
	EXPECT_TRUE(Object->ExecScriptCommand("Greet Commanded 2", Out, Package));
	ASSERT_EQ(LastCall.Calls, 1);
	EXPECT_EQ(LastCall.Parms, Parms({"CommandTarget'CmdTest.Commanded'", "2"}));
}

TEST_F(ObjectCommands, BadParameterIsReportedAndNotCalled)
{
	// True means the line was recognised, not that the function ran; LastCall tells the two apart.
	EXPECT_TRUE(Object->ExecScriptCommand("Toggle maybe", Out)) << "the line named an exec function";
	EXPECT_EQ(LastCall.Calls, 0);
	EXPECT_EQ(Out.Lines, 1);
	EXPECT_STREQ(*Out.Text, "BadProperty: Toggle, On\n");

	// A missing required value is bad as well; an object that is not there too.
	EXPECT_TRUE(Object->ExecScriptCommand("Toggle", Out));
	EXPECT_TRUE(Object->ExecScriptCommand("Greet Nobody 1", Out));
	EXPECT_EQ(LastCall.Calls, 0);
	// Out is not cleared within the test: one line from above plus one for each of these two
	// failures.
	EXPECT_EQ(Out.Lines, 3);
}

TEST_F(ObjectCommands, LinesThatNameNoExecFunction)
{
	// Hidden exists without FF_Exec, and Commanded names an object rather than a function.
	const TCHAR* Lines[] = {"", "   ", "Hidden 1", "Commanded 1", "QzxvNeverAName 1", "\"Set Values\" 1"};
	for (const TCHAR* Line : Lines)
		EXPECT_FALSE(Object->ExecScriptCommand(Line, Out)) << Line;
	// FNAME_Find looks a name up without adding it, so the check itself cannot create the entry.
	EXPECT_TRUE(FName("QzxvNeverAName", FNAME_Find).IsNone()) << "the first word is not added as a name";
	EXPECT_TRUE(FName("Set Values", FNAME_Find).IsNone());

	// The same kind of line succeeds elsewhere, so the switch alone accounts for the refusal,
	// which is also silent.
	ScriptingEnabled = 0;
	EXPECT_FALSE(Object->ExecScriptCommand("SetValues 1 A", Out));
	EXPECT_EQ(LastCall.Calls, 0);
	EXPECT_EQ(Out.Lines, 0);
}
