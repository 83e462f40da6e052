#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"
#include "core/object/Property.h"
#include "core/containers/TextParse.h"
#include "devkit/files/MemoryFileManager.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <string>

namespace
{
	struct FConfigArchive : public FArchive
	{};

	// A config class with a plain value, a static array, a dynamic array,
	// a string and a value kept in the declaring class's section.
	class UCfgBase : public UObject
	{
		DECLARE_CLASS(UCfgBase, UObject, UObject)
	public:
		INT Speed;
		INT Levels[3];
		TArray<FString> Names;
		FString Label;
		INT Shared;
		INT Untouched;
		UCfgBase() {}
		static void StaticConstructor(UObject* Defaults)
		{
			UClass* C = Defaults->Class;
			DeclareNativeProperty<UIntProperty>(C, "Speed", offsetof(UCfgBase, Speed), PF_Config);
			DeclareNativeProperty<UIntProperty>(C, "Levels", offsetof(UCfgBase, Levels), PF_Config)->ArrayCount = 3;
			DeclareNativeArray<UStrProperty>(C, "Names", offsetof(UCfgBase, Names), PF_Config);
			DeclareNativeProperty<UStrProperty>(C, "Label", offsetof(UCfgBase, Label), PF_Config);
			DeclareNativeProperty<UIntProperty>(C, "Shared", offsetof(UCfgBase, Shared), PF_Config | PF_GlobalConfig);
			DeclareNativeProperty<UIntProperty>(C, "Untouched", offsetof(UCfgBase, Untouched), 0);
		}
	};
	IMPLEMENT_CLASS_FULL(UCfgBase, "CfgTest", "CfgBase", CF_Config, "System", &UCfgBase::StaticConstructor)

	class UCfgDerived : public UCfgBase
	{
		DECLARE_CLASS(UCfgDerived, UCfgBase, UObject)
	public:
		INT Extra;
		UCfgDerived() {}
		static void StaticConstructor(UObject* Defaults)
		{
			DeclareNativeProperty<UIntProperty>(Defaults->Class, "Extra", offsetof(UCfgDerived, Extra), PF_Config);
		}
	};
	IMPLEMENT_CLASS_FULL(UCfgDerived, "CfgTest", "CfgDerived", CF_Config, "System", &UCfgDerived::StaticConstructor)

	// Configuration per object: a section named after each object.
	class UCfgPerObject : public UObject
	{
		DECLARE_CLASS(UCfgPerObject, UObject, UObject)
	public:
		INT Value;
		UCfgPerObject() {}
		static void StaticConstructor(UObject* Defaults)
		{
			DeclareNativeProperty<UIntProperty>(Defaults->Class, "Value", offsetof(UCfgPerObject, Value), PF_Config);
		}
	};
	IMPLEMENT_CLASS_FULL(UCfgPerObject, "CfgTest", "CfgPerObject", CF_Config | CF_PerObjectConfig, "System", &UCfgPerObject::StaticConstructor)

	// A config class of a file that has no defaults file.
	class UCfgCustom : public UObject
	{
		DECLARE_CLASS(UCfgCustom, UObject, UObject)
	public:
		INT Value;
		UCfgCustom() {}
		static void StaticConstructor(UObject* Defaults)
		{
			DeclareNativeProperty<UIntProperty>(Defaults->Class, "Value", offsetof(UCfgCustom, Value), PF_Config);
		}
	};
	IMPLEMENT_CLASS_FULL(UCfgCustom, "CfgTest", "CfgCustom", CF_Config, "Custom", &UCfgCustom::StaticConstructor)

	struct FLabelPair
	{
		FString First;
		FString Second;
	};

	// Localised strings, a static array, a bool, a struct and a value that
	// is not localised.
	class ULocThing : public UObject
	{
		DECLARE_CLASS(ULocThing, UObject, UObject)
	public:
		FString Caption;
		FString Lines[2];
		DWORD Enabled;
		FLabelPair Pair;
		FString NotLocal;
		ULocThing() {}
		static void StaticConstructor(UObject* Defaults)
		{
			UClass* C = Defaults->Class;
			UStruct* S = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), C, FName("LabelPair", FNAME_Add));
			DeclareNativeProperty<UStrProperty>(S, "First", offsetof(FLabelPair, First), PF_Localized);
			DeclareNativeProperty<UStrProperty>(S, "Second", offsetof(FLabelPair, Second), PF_Localized);
			S->DataSize = sizeof(FLabelPair);
			FConfigArchive Plain;
			S->Link(Plain, 0);
			DeclareNativeProperty<UStrProperty>(C, "Caption", offsetof(ULocThing, Caption), PF_Localized);
			DeclareNativeProperty<UStrProperty>(C, "Lines", offsetof(ULocThing, Lines), PF_Localized)->ArrayCount = 2;
			DeclareNativeProperty<UBoolProperty>(C, "Enabled", offsetof(ULocThing, Enabled), PF_Localized);
			DeclareNativeProperty<UStructProperty>(C, "Pair", offsetof(ULocThing, Pair), 0, S);
			DeclareNativeProperty<UStrProperty>(C, "NotLocal", offsetof(ULocThing, NotLocal), 0);
		}
	};
	IMPLEMENT_CLASS_FULL(ULocThing, "LocTest", "LocThing", CF_Localized, "System", &ULocThing::StaticConstructor)

	// A fresh object system over ini files held in memory; the engine has
	// started, so localisation reads the files.
	struct ObjectConfig : public testing::Test
	{
		FMemoryFileManager Files;
		FConfigCache* Cache = nullptr;
		FFileManager* SavedPlatform = PlatformFileManager;
		FFileManager* SavedGlobal = GlobalFileManager;
		FConfigCache* SavedCache = GlobalConfigCache;
		INT SavedStarted = EngineStarted;
		INT SavedLanguage = GameLanguage;
		EBuildConfig SavedBuild = BuildConfig;

		void SetUp() override { Boot(); }
		// Class objects are built on first use, so files and the build
		// configuration are set before a test touches its classes.
		void Boot()
		{
			DropCache();
			StartObjectSystem();
			PlatformFileManager = GlobalFileManager = &Files;
			Cache = CreateConfigCacheIni();
			ASSERT_NE(Cache, nullptr);
			Cache->Init("Sys.ini", "Usr.ini", 0);
			GlobalConfigCache = Cache;
			EngineStarted = 1;
			GameLanguage = LANG_English;
		}
		void DropCache()
		{
			if (GlobalConfigCache == Cache)
				GlobalConfigCache = SavedCache;
			delete Cache;
			Cache = nullptr;
		}
		void TearDown() override
		{
			DropCache();
			PlatformFileManager = SavedPlatform;
			GlobalFileManager = SavedGlobal;
			EngineStarted = SavedStarted;
			GameLanguage = SavedLanguage;
			BuildConfig = SavedBuild;
			AllowAnyConfigFile = 0;
			LocalizedWords = FLocalizedWords();
			SetLocalizedTrueText("True");
		}

		template<class T> T* Make(UObject* Outer, const TCHAR* Name)
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), Outer, FName(Name, FNAME_Add));
		}
		UObject* Package(const TCHAR* Name) { return UObject::CreatePackage(nullptr, Name); }
	};

	const char* const BaseAndDerivedIni =
		"[CfgTest.CfgBase]\n"
		"Speed=10\n"
		"Levels[0]=1\n"
		"Levels[2]=3\n"
		"Levels=8\n"
		"Levels[3]=9\n"
		"Shared=7\n"
		"[CfgTest.CfgDerived]\n"
		"Speed=20\n"
		"Levels[1]=2\n"
		"Extra=30\n"
		"Shared=99\n";
}

TEST_F(ObjectConfig, DerivedSectionOverridesTheBaseInBothBuilds)
{
	for (EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		SCOPED_TRACE(Build == BUILD_Online ? "online" : "offline");
		BuildConfig = BUILD_Online;
		Boot();
		Files.SetFile("Sys.ini", BaseAndDerivedIni);

		// The class defaults read their own section at registration.
		UCfgDerived* D = (UCfgDerived*)UCfgDerived::GetClassObject()->GetDefaultObject();
		EXPECT_EQ(D->Speed, 20);
		EXPECT_EQ(D->Extra, 30);
		UCfgBase* B = (UCfgBase*)UCfgBase::GetClassObject()->GetDefaultObject();
		EXPECT_EQ(B->Speed, 10);
		EXPECT_EQ(B->Levels[1], 0);
		// The offline build links the classes without a config chain; the
		// properties are found by their flags all the same.
		BuildConfig = Build;
		FConfigArchive Plain;
		UCfgBase::GetClassObject()->Link(Plain, 0);
		UCfgDerived::GetClassObject()->Link(Plain, 0);
		EXPECT_EQ(UCfgBase::GetClassObject()->ConfigList == nullptr, Build == BUILD_Offline);

		UCfgDerived* Object = Make<UCfgDerived>(UObject::GetTransientPackage(), "Car");
		ASSERT_NE(Object, nullptr);
		Object->Speed = Object->Extra = Object->Shared = 0;
		Object->Levels[0] = Object->Levels[1] = Object->Levels[2] = -1;
		Object->Untouched = 123;
		Object->LoadConfig(1);
		EXPECT_EQ(Object->Speed, 20); // base section first, derived wins
		EXPECT_EQ(Object->Extra, 30);
		EXPECT_EQ(Object->Shared, 7);    // always the declaring class's section
		EXPECT_EQ(Object->Levels[0], 1); // from the base section only
		EXPECT_EQ(Object->Levels[1], 2); // from the derived section only
		EXPECT_EQ(Object->Levels[2], 3);
		EXPECT_EQ(Object->Untouched, 123);

		// Without propagation only the named class's section is read.
		Object->Speed = 0;
		Object->LoadConfig(0, UCfgBase::GetClassObject());
		EXPECT_EQ(Object->Speed, 10);
		Object->LoadConfig();
		EXPECT_EQ(Object->Speed, 20);
	}
}

TEST_F(ObjectConfig, MissingValuesAndOtherFilesLeavePropertiesAlone)
{
	Files.SetFile("Sys.ini", BaseAndDerivedIni);
	Files.SetFile("Other.ini", "[CfgTest.CfgBase]\nSpeed=55\n");
	UCfgBase* Object = Make<UCfgBase>(UObject::GetTransientPackage(), "Bike");
	ASSERT_NE(Object, nullptr);
	Object->Label = "kept";
	Object->LoadConfig();
	EXPECT_STREQ(*Object->Label, "kept");

	// A file given by name: not admitted unless any file may be loaded.
	Object->LoadConfig(0, nullptr, "Other.ini");
	EXPECT_EQ(Object->Speed, 10);
	AllowAnyConfigFile = 1;
	Object->LoadConfig(0, nullptr, "Other.ini");
	EXPECT_EQ(Object->Speed, 55);

	// A class without configuration reads nothing.
	UObject::GetTransientPackage()->LoadConfig(1);

	// Without a configuration cache nothing is read.
	GlobalConfigCache = nullptr;
	Object->Speed = 1;
	Object->LoadConfig();
	EXPECT_EQ(Object->Speed, 1);
	GlobalConfigCache = Cache;
}

TEST_F(ObjectConfig, DynamicArraysTakeEveryValueInFileOrder)
{
	const std::string Ini =
		"[CfgTest.CfgBase]\n"
		"Names=alpha\n"
		"Speed=1\n"
		"names=beta\n"
		"Names=gamma, with a comma\n"
		"[CfgTest.CfgDerived]\n"
		"Speed=2\n";
	Files.SetFile("Sys.ini", Ini);
	UCfgBase* Defaults = (UCfgBase*)UCfgBase::GetClassObject()->GetDefaultObject();
	ASSERT_EQ(Defaults->Names.Num, 3);

	UCfgDerived* Object = Make<UCfgDerived>(UObject::GetTransientPackage(), "List");
	ASSERT_NE(Object, nullptr);
	Object->Names.Empty();
	for (const TCHAR* Old : {"o1", "o2", "o3", "o4", "o5"})
		Object->Names.AddItem(FString(Old));

	// The derived section exists but has no such key: the array empties.
	Object->LoadConfig();
	EXPECT_EQ(Object->Names.Num, 0);

	Object->Names.AddItem(FString("o1"));
	Object->LoadConfig(0, UCfgBase::GetClassObject());
	ASSERT_EQ(Object->Names.Num, 3);
	EXPECT_STREQ(*Object->Names[0], "alpha");
	EXPECT_STREQ(*Object->Names[1], "beta");
	EXPECT_STREQ(*Object->Names[2], "gamma, with a comma");

	// Reading never marks the file changed, so a flush writes nothing.
	Cache->Flush(0);
	EXPECT_EQ(Files.GetFile("Sys.ini"), Ini);

	// A class section the file lacks leaves the array as it was.
	Files.SetFile("Usr.ini", "[Elsewhere]\nNames=x\n");
	Object->LoadConfig(0, UCfgBase::GetClassObject(), "User");
	EXPECT_EQ(Object->Names.Num, 3);
}

TEST_F(ObjectConfig, PerObjectConfigReadsTheObjectsSectionFromItsOutersFile)
{
	Files.SetFile("Sys.ini", "[CfgTest.CfgPerObject]\nValue=1\n[Alpha]\nValue=2\n");
	Files.SetFile("Bots.ini", "[Alpha]\nValue=3\n[Beta]\nValue=4\n[CfgTest.CfgPerObject]\nValue=5\n");
	AllowAnyConfigFile = 1;

	// The defaults are in no table: the class's section of its own file.
	UCfgPerObject* Defaults = (UCfgPerObject*)UCfgPerObject::GetClassObject()->GetDefaultObject();
	EXPECT_EQ(Defaults->Value, 1);

	UObject* Bots = Package("Bots");
	UCfgPerObject* Alpha = Make<UCfgPerObject>(Bots, "Alpha");
	UCfgPerObject* Beta = Make<UCfgPerObject>(Bots, "Beta");
	UCfgPerObject* Gamma = Make<UCfgPerObject>(Bots, "Gamma");
	ASSERT_TRUE(Alpha && Beta && Gamma);
	EXPECT_EQ(Alpha->Value, 3); // loaded at creation
	EXPECT_EQ(Beta->Value, 4);
	EXPECT_EQ(Gamma->Value, 1); // no section of its own: the default stays

	// A file given by name still uses the object's section.
	Alpha->LoadConfig(0, nullptr, "System");
	EXPECT_EQ(Alpha->Value, 2);
}

TEST_F(ObjectConfig, SaveConfigWritesNothing)
{
	const std::string Ini = "[CfgTest.CfgBase]\nSpeed=10\n";
	Files.SetFile("Sys.ini", Ini);
	UCfgBase* Object = Make<UCfgBase>(UObject::GetTransientPackage(), "Saved");
	ASSERT_NE(Object, nullptr);
	Object->SaveConfig(); // equal to the stored value
	Object->Speed = 77;
	Object->Label = "changed";
	Object->SaveConfig(); // changed values
	Object->SaveConfig(PF_Config, "Usr.ini");
	Cache->Flush(0);
	EXPECT_EQ(Files.GetFile("Sys.ini"), Ini);
	EXPECT_FALSE(Files.HasFile("Usr.ini"));
	Object->LoadConfig();
	EXPECT_EQ(Object->Speed, 10);
}

TEST_F(ObjectConfig, ResetConfigCopiesTheDefaultsFileAndReloads)
{
	Files.SetFile("Sys.ini", BaseAndDerivedIni);
	Files.SetFile("Default.ini",
		"[CfgTest.CfgBase]\n"
		"Speed=50\n"
		"Label=a=b\n"
		"[CfgTest.CfgDerived]\n"
		"Speed=60\n");
	UCfgBase* Base = Make<UCfgBase>(UObject::GetTransientPackage(), "B");
	UCfgDerived* Derived = Make<UCfgDerived>(UObject::GetTransientPackage(), "D");
	ASSERT_TRUE(Base && Derived);
	UCfgDerived* DerivedDefaults = (UCfgDerived*)UCfgDerived::GetClassObject()->GetDefaultObject();
	DerivedDefaults->Extra = 0;

	// The defaults file is one the cache admits only while any file may be
	// loaded.
	UObject::ResetConfig(UCfgBase::GetClassObject());
	EXPECT_EQ(Base->Speed, 10);
	EXPECT_EQ(Derived->Speed, 20);

	AllowAnyConfigFile = 1;
	UObject::ResetConfig(UCfgBase::GetClassObject());
	TCHAR Value[64];
	ASSERT_TRUE(Cache->GetString("CfgTest.CfgBase", "Speed", Value, sizeof(Value)));
	EXPECT_STREQ(Value, "50");
	ASSERT_TRUE(Cache->GetString("CfgTest.CfgBase", "Label", Value, sizeof(Value)));
	EXPECT_STREQ(Value, "a=b");
	EXPECT_EQ(((UCfgBase*)UCfgBase::GetClassObject()->GetDefaultObject())->Speed, 50);
	EXPECT_EQ(Base->Speed, 50);
	EXPECT_STREQ(*Base->Label, "a=b");
	// Derived classes reload with propagation: only the base section was
	// reset, and the derived one still wins.
	EXPECT_EQ(Derived->Speed, 20);
	EXPECT_EQ(DerivedDefaults->Speed, 20);
	EXPECT_EQ(DerivedDefaults->Extra, 30);
	EXPECT_STREQ(*Derived->Label, "a=b");
}

TEST_F(ObjectConfig, ResetConfigOfAnotherConfigNameChangesNothing)
{
	AllowAnyConfigFile = 1;
	const std::string Custom = "[CfgTest.CfgCustom]\nValue=4\n";
	Files.SetFile("Custom.ini", Custom);
	Files.SetFile("Default.ini", "[CfgTest.CfgCustom]\nValue=9\n");
	UCfgCustom* Object = Make<UCfgCustom>(UObject::GetTransientPackage(), "C");
	ASSERT_NE(Object, nullptr);
	EXPECT_EQ(Object->Value, 4);
	Object->Value = 5;
	UObject::ResetConfig(UCfgCustom::GetClassObject());
	EXPECT_EQ(Object->Value, 5);
	Cache->Flush(0);
	EXPECT_EQ(Files.GetFile("Custom.ini"), Custom);
	EXPECT_FALSE(Files.HasFile("Sys.ini"));
}

TEST_F(ObjectConfig, LocalisedPropertiesOfObjectsDefaultsAndPerObjectSections)
{
	Files.SetFile("LocTest.int",
		"[LocThing]\n"
		"Caption=Default caption\n"
		"[Widget]\n"
		"Caption=Hello\n"
		"Lines[0]=one\n"
		"Lines[1]=two, three\n"
		"Enabled=True\n"
		"Pair.First=left\n"
		"NotLocal=nope\n"
		"[Menu]\n"
		"Button.Caption=Press\n"
		"Button.Pair.Second=right\n");

	ULocThing* Defaults = (ULocThing*)ULocThing::GetClassObject()->GetDefaultObject();
	EXPECT_STREQ(*Defaults->Caption, "Default caption");

	UObject* Package = this->Package("LocTest");
	ULocThing* Widget = Make<ULocThing>(Package, "Widget");
	ASSERT_NE(Widget, nullptr);
	Widget->Pair.Second = "kept";
	Widget->NotLocal = "mine";
	Widget->LoadLocalized();
	EXPECT_STREQ(*Widget->Caption, "Hello");
	EXPECT_STREQ(*Widget->Lines[0], "one");
	EXPECT_STREQ(*Widget->Lines[1], "two, three");
	EXPECT_TRUE(Widget->Enabled & 1);
	EXPECT_STREQ(*Widget->Pair.First, "left");
	EXPECT_STREQ(*Widget->Pair.Second, "kept");
	EXPECT_STREQ(*Widget->NotLocal, "mine");

	// Per-object localisation: the outer's section, keys prefixed with the
	// object's name, in the file of the outer's outer.
	UObject* Menu = UObject::CreatePackage(Package, "Menu");
	ULocThing* Button = (ULocThing*)UObject::ConstructObject(ULocThing::GetClassObject(), Menu, FName("Button", FNAME_Add), OF_PerObjectLocalized);
	ASSERT_NE(Button, nullptr);
	Button->LoadLocalized();
	EXPECT_STREQ(*Button->Caption, "Press");
	EXPECT_STREQ(*Button->Pair.Second, "right");
	EXPECT_STREQ(*Button->Lines[0], "");
	// Post-load reloads objects with per-object localisation.
	Button->Caption = "x";
	Button->PostLoad();
	EXPECT_STREQ(*Button->Caption, "Press");

	// Before the engine has started the lookup answers the key itself,
	// which is never taken as a value.
	EngineStarted = 0;
	Widget->Caption = "unchanged";
	Widget->LoadLocalized();
	EXPECT_STREQ(*Widget->Caption, "unchanged");
}

TEST_F(ObjectConfig, SetLanguageRereadsTheWordsAndEveryLocalisedProperty)
{
	Files.SetFile("Core.int", "[General]\nNone=Rien\nTrue=Vrai\nFalse=Faux\nYes=Oui\n");
	Files.SetFile("LocTest.int", "[LocThing]\nCaption=Default caption\n[Widget]\nCaption=Hello\nEnabled=vrai\n");
	ULocThing* Defaults = (ULocThing*)ULocThing::GetClassObject()->GetDefaultObject();
	ULocThing* Widget = Make<ULocThing>(Package("LocTest"), "Widget");
	ASSERT_NE(Widget, nullptr);
	Widget->LoadLocalized();
	EXPECT_FALSE(Widget->Enabled & 1); // not yet a word of the language

	Widget->Caption = "stale";
	Defaults->Caption = "stale";
	UObject::SetLanguage("int");
	EXPECT_STREQ(UObject::GetLanguage(), "int");
	EXPECT_STREQ(*LocalizedWords.None, "Rien");
	EXPECT_STREQ(*LocalizedWords.True, "Vrai");
	EXPECT_STREQ(*LocalizedWords.False, "Faux");
	EXPECT_STREQ(*LocalizedWords.Yes, "Oui");
	EXPECT_STREQ(*LocalizedWords.No, "No"); // missing: the English word
	EXPECT_STREQ(LocalizedTrueText, "Vrai");
	UBOOL Flag = 0;
	EXPECT_TRUE(ParseBool("Flag=vrai", "Flag=", Flag));
	EXPECT_TRUE(Flag);

	EXPECT_STREQ(*Widget->Caption, "Hello");
	EXPECT_STREQ(*Defaults->Caption, "Default caption"); // through the class
	EXPECT_TRUE(Widget->Enabled & 1);

	// Bool text in the language's words.
	UBoolProperty* Enabled = FindField<UBoolProperty>(ULocThing::GetClassObject(), "Enabled");
	ASSERT_NE(Enabled, nullptr);
	FString Text;
	Enabled->ExportTextItem(Text, (BYTE*)&Widget->Enabled, nullptr, TF_Localized);
	EXPECT_STREQ(*Text, "Vrai");
}
