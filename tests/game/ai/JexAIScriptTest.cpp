// The AI package as the sample disc carries it, in the loaded mission: its
// classes link at their native offsets with every native function of
// JEXAI.U bound; each native, called as script calls it, reads exactly the
// operands its declaration gives and answers zero until its part of the AI
// is built; and a script event raised through the package's one way
// answers only while its actor's level runs scripts.
#include "core/object/ObjectLoading.h"
#include <cstring>
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "game/glue/GamePackages.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"
#include "tests/support/ScriptPartChecks.h"

#include <cstring>
#include <vector>

namespace
{
	// The engine's start loads the script parts of the package's classes
	// from the disc's JEXAI.U, as the executables' does.
	struct JexAIScript : public FGamePawnTest
	{};

	// The native functions Class itself declares.
	std::vector<UFunction*> OwnNatives(UClass* Class)
	{
		std::vector<UFunction*> Out;
		for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
			if (UFunction* Function = Cast<UFunction>(F); Function && (Function->FunctionFlags & FF_Native))
				Out.push_back(Function);
		return Out;
	}

	// A local of Holder of the same kind as the parameter P.
	UProperty* LocalLike(UStruct* Holder, UProperty* P)
	{
		UProperty* Local = AddScriptProperty(Holder, P->GetClass(), P->GetName());
		if (auto* Struct = Cast<UStructProperty>(P))
			((UStructProperty*)Local)->StructType = Struct->StructType;
		if (auto* Object = Cast<UObjectProperty>(P))
			((UObjectProperty*)Local)->ObjectClass = Object->ObjectClass;
		if (auto* Array = Cast<UArrayProperty>(P))
		{
			UArrayProperty* Copy = (UArrayProperty*)Local;
			Copy->ElementProperty = (UProperty*)UObject::ConstructObject(Array->ElementProperty->GetClass(), Copy, FName("Element", FNAME_Add));
			if (auto* Struct = Cast<UStructProperty>(Array->ElementProperty))
				((UStructProperty*)Copy->ElementProperty)->StructType = Struct->StructType;
			if (auto* Object = Cast<UObjectProperty>(Array->ElementProperty))
				((UObjectProperty*)Copy->ElementProperty)->ObjectClass = Object->ObjectClass;
		}
		return Local;
	}

	// A call of the native F on Self with a local of each parameter's kind
	// for each parameter (an optional last one left out), followed by an
	// empty statement: whether the native read exactly its operands (the
	// code stands at the statement after it), with its result.
	bool CallWithLocals(UFunction* F, UObject* Self, FScriptCallResult& Result)
	{
		UStruct* Holder = MakeStruct(UObject::GetTransientPackage(), "AINativeCall");
		std::vector<UProperty*> Parms;
		for (FFieldIterator It(F); It && (It->PropFlags & PF_Parm); ++It)
			if (!(It->PropFlags & PF_ReturnParm))
				Parms.push_back(*It);
		std::vector<UProperty*> Locals;
		for (UProperty* P : Parms)
			Locals.push_back(LocalLike(Holder, P));
		LinkStruct(Holder);
		FScriptAssembler Code;
		Code.FinalCall(F);
		for (size_t i = 0; i < Parms.size(); i++)
		{
			if (i + 1 == Parms.size() && (Parms[i]->PropFlags & PF_OptionalParm))
				break;
			if (Parms[i]->IsA(UBoolProperty::GetClassObject()))
				Code.BoolLocal(Locals[i]);
			else
				Code.Local(Locals[i]);
		}
		Code.EndParms();
		const INT After = Code.Here();
		std::vector<BYTE> Data((size_t)Holder->GetDataSize() + 16, 0);
		const BYTE* End = nullptr;
		Result = RunScriptCall<FScriptCallResult>(Self, Holder, Code, Data.data(), &End, 0x5A);
		DestroyStructValues(Holder, Data.data());
		return End == Holder->Script + After;
	}
}

TEST_F(JexAIScript, TheClassesLinkAtTheirNativeOffsetsWithEveryNativeBound)
{
	ASSERT_NE(FindObject<UPackage>(nullptr, "jexAI"), nullptr);
	INT Natives = 0, Classes = 0;
	for (INT c = 0; c < JexAIPackage.ClassCount; c++)
	{
		UClass* Class = JexAIPackage.Classes[c]();
		if (!Class)
			continue;
		SCOPED_TRACE(Class->GetName());
		Classes++;
		EXPECT_NE(Class->Loader, nullptr) << "loaded from the disc's package";
		ExpectLinkedAtNativeOffsets(Class);
		for (UFunction* F : OwnNatives(Class))
		{
			EXPECT_NE(F->NativeEntry, nullptr) << F->GetName();
			Natives++;
		}
	}
	EXPECT_EQ(Classes, 14);
	EXPECT_EQ(Natives, AIPackageNativeCount);
	// The game base package's AI classes and the corner points.
	for (UClass* Class : {AjexAIController::GetClassObject(), USeeAndSuppressCache::GetClassObject()})
		ExpectLinkedAtNativeOffsets(Class);
	EXPECT_EQ(AMind::GetClassObject()->GetSuperClass(), AjexAIController::GetClassObject());
	EXPECT_TRUE(AMind::GetClassObject()->ClassFlags & CF_Config);
	EXPECT_FALSE(ANavigationController::GetClassObject()->ClassFlags & CF_Config);
	EXPECT_TRUE(USeeAndSuppressCache::GetClassObject()->ClassFlags & CF_Transient);
	EXPECT_TRUE(((AActor*)ANavigationController::GetClassObject()->GetDefaultObject())->ActorFlags2 & AActor::bHidden);
	EXPECT_TRUE(((AActor*)AFiringControllerMG::GetClassObject()->GetDefaultObject())->ActorFlags2 & AActor::bHidden);
}

TEST_F(JexAIScript, EachNativeReadsItsOperandsAndAnswersZeroUntilItIsBuilt)
{
	INT Called = 0;
	for (INT c = 0; c < JexAIPackage.ClassCount; c++)
	{
		UClass* Class = JexAIPackage.Classes[c]();
		if (!Class)
			continue;
		// Each class's natives run on an object of that class (the script
		// machine runs a native on no other).
		UObject* Self = nullptr;
		if (Class->IsChildOf(AActor::GetClassObject()))
		{
			AActor* Actor = World.Level->SpawnActor(Class, FName(), FVector(700.f, 250.f, 46.f), FRotator());
			if (Actor)
				Made.push_back(Actor);
			Self = Actor;
		}
		else
			Self = UObject::ConstructObject(Class, UObject::GetTransientPackage(), FName(), 0);
		ASSERT_NE(Self, nullptr) << Class->GetName();
		for (UFunction* F : OwnNatives(Class))
		{
			SCOPED_TRACE(std::string(Class->GetName()) + "." + F->GetName());
			FScriptCallResult Result;
			EXPECT_TRUE(CallWithLocals(F, Self, Result));
			if (F->ReturnValueOffset != 0xFFFF)
			{
				const UProperty* Return = nullptr;
				for (FFieldIterator It(F); It; ++It)
					if (It->PropFlags & PF_ReturnParm)
						Return = *It;
				ASSERT_NE(Return, nullptr);
				// The mind's queue is built: no pawn is in no queue.
				if (strcmp(F->GetName(), "FindTargetInQueue") == 0)
				{
					EXPECT_EQ(*(INT*)Result.Bytes, -1);
					Called++;
					continue;
				}
				// A soldier without his pawn counts as standing.
				if (strcmp(F->GetName(), "GetCurrentPosture") == 0)
				{
					EXPECT_EQ(*(INT*)Result.Bytes, 2);
					Called++;
					continue;
				}
				// A manoeuvre with no goal goes to GoalLocation: it starts.
				if (Class == ANavigationController::GetClassObject())
				{
					EXPECT_EQ(*(UBOOL*)Result.Bytes, 1u);
					Called++;
					continue;
				}
				for (INT i = 0; i < Return->ElementBytes; i++)
					EXPECT_EQ(Result.Bytes[i], 0) << i;
			}
			Called++;
		}
	}
	EXPECT_EQ(Called, AIPackageNativeCount);
	EXPECT_EQ(InternAIEventNames(), 0) << "the natives interned the event names";
}

namespace
{
	// The parameter block of "CalculateEffect".
	struct FCalculateEffectParms
	{
		FVector Location;
		FLOAT Radius;
		FLOAT ReturnValue;
	};
}

TEST_F(JexAIScript, AnEventAnswersOnlyWhileItsLevelRunsScripts)
{
	// A grenade controller whose script answers "CalculateEffect" with the
	// radius it is given.
	UClass* Probe = MakeScriptClass(UObject::GetTransientPackage(), "AIEventProbe", AGrenadeFiringController::GetClassObject());
	UFunction* F = MakeFunction(Probe, "CalculateEffect", FF_Event);
	AddStructProperty(F, "Location", FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector"), PF_Parm);
	UProperty* Radius = AddGameParm(F, UFloatProperty::GetClassObject(), "Radius");
	AddGameReturn(F, UFloatProperty::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	Code.Return().Local(Radius);
	EndGameScript(Code, F);
	FinishScriptClass(Probe);
	ASSERT_EQ(F->ReturnValueOffset, offsetof(FCalculateEffectParms, ReturnValue));

	AActor* Answers = World.Level->SpawnActor(Probe, FName("Answers", FNAME_Add), FVector(700.f, 250.f, 46.f), FRotator());
	AActor* Silent = World.Level->SpawnActor(AGrenadeFiringController::GetClassObject(), FName("Silent", FNAME_Add), FVector(750.f, 250.f, 46.f), FRotator());
	ASSERT_TRUE(Answers && Silent);
	Made.push_back(Answers);
	Made.push_back(Silent);
	auto Raise = [](AActor* On) {
		FCalculateEffectParms Parms = {FVector(1.f, 2.f, 64.f), 600.f, 123.f};
		const FLOAT Answer = RaiseAIEventFor(On, AIEVENT_CalculateEffect, Parms);
		EXPECT_EQ(Answer, Parms.ReturnValue) << "the answer is the block's return slot";
		return Answer;
	};
	EXPECT_EQ(Raise(Answers), 600.f);
	EXPECT_EQ(Raise(Silent), 0.f) << "a class without the event";
	EXPECT_EQ(Raise(nullptr), 0.f);
	// A level that does not run scripts (play has not begun) runs none.
	World.Info->LevelFlags &= ~ALevelInfo::bBegunPlay;
	EXPECT_EQ(Raise(Answers), 0.f);
	World.Info->LevelFlags |= ALevelInfo::bBegunPlay;
	ScriptingEnabled = 0;
	EXPECT_EQ(Raise(Answers), 0.f);
	ScriptingEnabled = 1;
	EXPECT_EQ(Raise(Answers), 600.f);
	// An event without a return value is sent all the same.
	FAINoParms None;
	EXPECT_FALSE(RaiseAIEvent(Answers, AIEVENT_ManeuverComplete, None)) << "not declared";
}
