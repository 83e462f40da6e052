// The client: its settings from the ini, the display commands with their
// wraps, the texture detail offsets, its manager and its link.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/LoadSaveManagerLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/Texture.h"
#include "tests/launch/client/ClientTestKit.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Runs one client command; the setting's value after it.
	FLOAT ClientSettingAfter(UClient* Client, FLOAT& Setting, const char* Cmd)
	{
		FCollectingDevice Out;
		EXPECT_TRUE(Client->Exec(Cmd, Out)) << Cmd;
		// Setting is a reference to the client's own field, so this read happens after Exec and
		// returns what the command left there.
		return Setting;
	}
}

// The fixture's SetUp has already run Init and made the viewport, so this test only reads the
// results. The manager's entry comes first in the log because SetUp clears the log before it makes
// the client, and Init runs before CreateViewport makes the canvas.
TEST_F(ClientKitTest, InitTakesTheManagerAndFixesTheScreenSize)
{
	// The ini said 640 x 480 and 800 x 600; the console's screen is fixed.
	EXPECT_EQ(Client->WindowedViewportX, 480);
	EXPECT_EQ(Client->WindowedViewportY, 272);
	EXPECT_EQ(Client->FullscreenViewportX, 480);
	EXPECT_EQ(Client->FullscreenViewportY, 272);
	// Other settings keep what the ini gave, unclamped.
	EXPECT_FLOAT_EQ(Client->Brightness, 0.3f);
	EXPECT_EQ(Client->Engine, Engine);
	ASSERT_NE(Client->LoadSaveManager, nullptr);
	EXPECT_TRUE(Client->LoadSaveManager->IsA(UClientKitManager::GetClassObject()));
	EXPECT_EQ(ClientKitCalls().front(), "manager init KitClient");
	EXPECT_EQ(CurrentClient, Client);
	EXPECT_EQ(Client->Viewports.Num, 1);
	EXPECT_EQ(Client->Viewports[0], Viewport);
}

// Each row writes its start value straight into the field, past any clamping, then runs one
// command. The wrap looks at the value before the step: 0.85 is under the 0.9 bound and goes on to
// 0.95, while 0.9 itself returns to 0. CONTRAST uses that same bound although it accepts values up
// to 2, so a step from 1.7 also lands on 0.
TEST_F(ClientKitTest, DisplayCommandsSetClampAndWrap)
{
	struct
	{
		const char* Label;
		// A pointer to member, so one loop can drive brightness, contrast and gamma alike.
		FLOAT UClient::*Setting;
		FLOAT Start;
		const char* Cmd;
		FLOAT Expected;
	} const Cases[] = {
		{"brightness steps up", &UClient::Brightness, 0.f, "BRIGHTNESS +", 0.1f},
		{"brightness wraps at 0.9", &UClient::Brightness, 0.9f, "brightness +", 0.f},
		{"brightness below the bound steps", &UClient::Brightness, 0.85f, "BRIGHTNESS +", 0.95f},
		{"brightness value clamped low", &UClient::Brightness, 0.5f, "BRIGHTNESS -1", 0.f},
		{"brightness value clamped high", &UClient::Brightness, 0.5f, "BRIGHTNESS 7", 1.f},
		{"brightness alone", &UClient::Brightness, 0.8f, "BRIGHTNESS", 0.5f},
		{"contrast value", &UClient::Contrast, 0.f, "CONTRAST 1.7", 1.7f},
		{"contrast wraps at the brightness bound", &UClient::Contrast, 1.7f, "CONTRAST +", 0.f},
		{"contrast clamped to 2", &UClient::Contrast, 0.f, "CONTRAST 3", 2.f},
		{"contrast alone", &UClient::Contrast, 1.f, "CONTRAST", 0.5f},
		{"gamma wraps at 2.4 to 0.5", &UClient::Gamma, 2.4f, "GAMMA +", 0.5f},
		{"gamma steps below 2.4", &UClient::Gamma, 1.f, "GAMMA +", 1.1f},
		{"gamma clamped to 2.5", &UClient::Gamma, 1.f, "GAMMA 3", 2.5f},
		{"gamma clamped to 0.5", &UClient::Gamma, 1.f, "GAMMA 0.1", 0.5f},
		{"gamma alone", &UClient::Gamma, 2.f, "GAMMA", 1.f},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Label);
		Client->*C.Setting = C.Start;
		EXPECT_FLOAT_EQ(ClientSettingAfter(Client, Client->*C.Setting, C.Cmd), C.Expected);
	}

	// Repeated from 0 the steps run up to 0.9 and start again.
	Client->Brightness = 0.f;
	// Counted in rounded tenths, because repeated additions of 0.1f do not give exact decimal
	// values.
	std::vector<INT> Tenths;
	// Eleven steps cover one full round: nine reach 0.9, the tenth wraps to 0 and the eleventh
	// gives 0.1 again.
	for (INT i = 0; i < 11; i++)
		Tenths.push_back((INT)std::lround(ClientSettingAfter(Client, Client->Brightness, "BRIGHTNESS +") * 10.f));
	EXPECT_EQ(Tenths, (std::vector<INT>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
}

TEST_F(ClientKitTest, DisplayCommandsUpdateTheDevicesGammaAndTellThePlayer)
{
	// Open makes the render device, and the gamma update needs one to reach. It also logs the
	// device's init and a draw, so the log is cleared before the command runs.
	Viewport->Open(0, 0, -1, -1);
	ClientKitCalls().clear();
	// Without a view actor: the setting changes, no message.
	FCollectingDevice Out;
	EXPECT_TRUE(Client->Exec("GAMMA 1.5", Out));
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"device gamma Viewport0"}));
	EXPECT_FLOAT_EQ(Client->Gamma, 1.5f);
	// With one, the player's "ClientMessage" event runs (a native player
	// controller has no script event: nothing breaks).
	AttachPlayer();
	EXPECT_TRUE(Client->Exec("BRIGHTNESS 0.75", Out));
	EXPECT_FLOAT_EQ(Client->Brightness, 0.75f);
}

TEST_F(ClientKitTest, OtherCommandsGoToTheManager)
{
	FCollectingDevice Out;
	EXPECT_TRUE(Client->Exec("PROFILECMD now", Out));
	EXPECT_FALSE(Client->Exec("SOMETHINGELSE", Out));
	// Through the engine's link as well.
	EXPECT_TRUE(ClientLink->ExecClient("PROFILECMD", Out));
	// A client without a manager takes only its own three.
	UObject::DeleteObject(Client->LoadSaveManager);
	// The manager was deleted by hand, so the pointer must be cleared before the next Exec, which
	// would otherwise pass the command to a deleted object.
	Client->LoadSaveManager = nullptr;
	EXPECT_FALSE(Client->Exec("PROFILECMD", Out));
	EXPECT_TRUE(Client->Exec("GAMMA", Out));
}

// The offsets agree with the setting's place in the enum minus 4: "Higher" is name 3 and gives -1,
// "Lower" is name 5 and gives 1. The nine names therefore span -4 to 4, with 0 in the middle.
TEST_F(ClientKitTest, TextureDetailOffsets)
{
	// World "Higher", terrain "Lower", lightmap "UltraLow" from the ini;
	// the others left at "UltraHigh"; group 0 belongs to no setting.
	EXPECT_EQ(Client->GetTextureDetailOffset(1), -1);
	EXPECT_EQ(Client->GetTextureDetailOffset(4), 1);
	EXPECT_EQ(Client->GetTextureDetailOffset(7), 4);
	EXPECT_EQ(Client->GetTextureDetailOffset(2), -4);
	EXPECT_EQ(Client->GetTextureDetailOffset(0), -4);
	// The setting writes the low byte of its word only.
	EXPECT_EQ(Client->TextureDetailTerrainPad[0] | Client->TextureDetailTerrainPad[1] | Client->TextureDetailTerrainPad[2], 0);
	// The link must give the same answer as the direct call for group 1 above.
	EXPECT_EQ(ClientLink->GetTextureDetailOffset(1), -1);
	UEnum* Enum = Client->TextureDetailEnum;
	ASSERT_NE(Enum, nullptr);
	ASSERT_EQ(Enum->Names.Num, 9);
	EXPECT_STREQ(Enum->Names[3].ToText(), "Higher");
	EXPECT_STREQ(Enum->Names[5].ToText(), "Lower");
}

TEST_F(ClientKitTest, PostEditChangeClampsAndMarksTextures)
{
	// Nothing ties this texture to the client or its viewport, so PostEditChange has to find it
	// among the existing objects.
	UTexture* Texture = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), UObject::GetTransientPackage(), FName("KitTexture", FNAME_Add));
	ASSERT_NE(Texture, nullptr);
	// The flag is cleared first, so finding it set at the end can only come from what follows.
	Texture->TextureFlags &= ~TEXF_Changed;
	// Each value lies outside its range: 3 comes down to 1, -1 goes up to 0, and a gamma of 0 goes
	// up to its lower bound of 0.5.
	Client->Brightness = 3.f;
	Client->Contrast = -1.f;
	Client->Gamma = 0.f;
	Client->PostEditChange();
	EXPECT_FLOAT_EQ(Client->Brightness, 1.f);
	EXPECT_FLOAT_EQ(Client->Contrast, 0.f);
	EXPECT_FLOAT_EQ(Client->Gamma, 0.5f);
	EXPECT_TRUE(Texture->TextureFlags & TEXF_Changed);
}

// Asks the global link rather than the client, first while both objects live and then after each
// is destroyed. An index past the last viewport gives null, and an object of another class is not
// taken for a viewport.
TEST_F(ClientKitTest, TheLinkAnswersFromTheClientUntilItGoes)
{
	EXPECT_TRUE(ClientLink->HasClient());
	EXPECT_EQ(ClientLink->GetViewportCount(), 1);
	EXPECT_EQ(ClientLink->GetViewport(0), Viewport);
	EXPECT_EQ(ClientLink->GetViewport(1), nullptr);
	EXPECT_TRUE(ClientLink->IsViewport(Viewport));
	EXPECT_FALSE(ClientLink->IsViewport(Client));
	EXPECT_EQ(ClientLink->GetViewportInput(Viewport), Input);
	INT X = 0, Y = 0;
	ClientLink->GetViewportSize(Viewport, X, Y);
	EXPECT_EQ(X, 480);
	EXPECT_EQ(Y, 272);
	ClientLink->SetViewportTravel(Viewport, "Map2?Game=X");
	EXPECT_STREQ(*Viewport->PendingTravelURL, "Map2?Game=X");
	FRenderTarget* Target = ClientLink->GetViewportRenderTarget(Viewport);
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(Target->GetWidth(), 480);
	EXPECT_EQ(Target->GetHeight(), 272);
	EXPECT_FALSE(ClientLink->ViewportWaitsForVerticalSync());
	Viewport->bWaitForVerticalSync = 1;
	EXPECT_TRUE(ClientLink->ViewportWaitsForVerticalSync());

	// Gone with its client: the engine has none again.
	UObject::DestroyOnce(Viewport);
	// Destroying the viewport takes it out of the client's list, so the count falls while the
	// client is still there.
	EXPECT_EQ(ClientLink->GetViewportCount(), 0);
	UObject::DestroyOnce(Client);
	EXPECT_FALSE(ClientLink->HasClient());
	EXPECT_EQ(CurrentClient, nullptr);
	// TearDown destroys whatever these two members still point to, so they are cleared after the
	// test has destroyed the objects itself.
	Viewport = nullptr;
	Client = nullptr;
}

TEST_F(ClientKitTest, RepaintDrawsTheFirstViewport)
{
	// SetUp has already logged the manager and canvas setup; without this the exact comparison
	// below would fail.
	ClientKitCalls().clear();
	Client->Repaint();
	// The trailing 1 is the blit argument. The entry has no " hit" suffix, so no hit buffer was
	// passed.
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"draw Viewport0 1"}));
}

TEST_F(ClientKitTest, AManagerThatCannotBeMadeLeavesNone)
{
	// Not named, naming nothing, or naming a class that is no manager.
	struct
	{
		// Null stands for a missing key, which the loop produces by emptying the whole section; an
		// empty string is a key that is present without a value.
		const char* Value;
	} const Cases[] = {{nullptr}, {""}, {"ClientKit.NoSuchManager"}, {"ClientKit.ClientKitCanvas"}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Value ? C.Value : "(no key)");
		if (C.Value)
			GlobalConfigCache->SetString("Engine.Engine", "LoadSaveManager", C.Value, "Sys.ini");
		else
			GlobalConfigCache->EmptySection("Engine.Engine", "Sys.ini");
		// Made without a fixed name, as the loop constructs one client per case beside the
		// fixture's own.
		UPSPClient* Other = (UPSPClient*)UObject::ConstructObject(UPSPClient::GetClassObject(), UObject::GetTransientPackage(), FName());
		Other->Init(Engine);
		EXPECT_EQ(Other->LoadSaveManager, nullptr);
		FCollectingDevice Out;
		// With no manager to pass it to, the command is left untaken and Exec answers false.
		EXPECT_FALSE(Other->Exec("PROFILECMD", Out));
		UObject::DestroyOnce(Other);
	}
}

// Here the ini still names a valid manager, but the installed link is a plain base object, and
// Init ends up without one. The fixed screen width is set all the same.
TEST_F(ClientKitTest, AClientWithoutAManagerClassKeepsNone)
{
	UPSPClient* Other = (UPSPClient*)UObject::ConstructObject(UPSPClient::GetClassObject(), UObject::GetTransientPackage(), FName("KitOther", FNAME_Add));
	FLoadSaveManagerLink NoManagers;
	FLoadSaveManagerLink* Saved = LoadSaveManagerLink;
	SetLoadSaveManagerLink(&NoManagers);
	Other->Init(Engine);
	// NoManagers lives on this test's stack, so the saved link goes back before the function can
	// return.
	SetLoadSaveManagerLink(Saved);
	EXPECT_EQ(Other->LoadSaveManager, nullptr);
	EXPECT_EQ(Other->WindowedViewportX, 480);
	UObject::DestroyOnce(Other);
	// The client made last is gone: none is current.
	EXPECT_EQ(CurrentClient, nullptr);
}

// A second viewport is added so the call has to go through the client's whole list. The direct
// call marks the viewports and leaves the client's own flag clear.
TEST_F(ClientKitTest, ShutdownAfterAnErrorReachesEachViewportOnce)
{
	UViewport* Second = Client->CreateViewport(FName("Viewport1", FNAME_Add));
	Client->ShutdownAfterError();
	EXPECT_TRUE(Viewport->Flags & OF_ErrorShutdownDone);
	EXPECT_TRUE(Second->Flags & OF_ErrorShutdownDone);
	EXPECT_FALSE(Client->Flags & OF_ErrorShutdownDone);
}

TEST_F(ClientKitTest, SerialisingNamesTheViewportsAndTheirObjects)
{
	// A reference walk (an archive that neither loads nor saves) sees the
	// client's viewports and manager, and the viewport's own objects.
	struct FClientRefs : public FArchive
	{
		std::vector<UObject*> Seen;
		FArchive& SerializeObjectRef(UObject*& Object) override
		{
			// Null references are recorded too, which is why the viewport's expected list below
			// can hold a null entry.
			Seen.push_back(Object);
			return *this;
		}
	} ClientRefs, ViewportRefs;
	Client->Serialize(ClientRefs);
	EXPECT_NE(std::find(ClientRefs.Seen.begin(), ClientRefs.Seen.end(), (UObject*)Viewport), ClientRefs.Seen.end());
	EXPECT_EQ(ClientRefs.Seen.back(), Client->LoadSaveManager);
	Viewport->Serialize(ViewportRefs);
	// Stops the test here if there are fewer than five entries, since end() - 5 would then point
	// before the start of the vector.
	ASSERT_GE(ViewportRefs.Seen.size(), 5u);
	const std::vector<UObject*> Tail(ViewportRefs.Seen.end() - 5, ViewportRefs.Seen.end());
	// Only the last five are compared, in order; whatever the walk records before them is left
	// unchecked.
	EXPECT_EQ(Tail, (std::vector<UObject*>{Viewport->Console, Viewport->ExtraObject, (UObject*)Viewport->Canvas, nullptr, (UObject*)Input}));
}

TEST_F(ClientKitTest, TheCurrentClientsLinkGoesBackAfterAnImage)
{
	// The link is called right after this, so passing null must still leave a usable one that
	// answers that there is no client.
	SetClientLink(nullptr);
	EXPECT_FALSE(ClientLink->HasClient());
	ReinstallClientLink();
	EXPECT_TRUE(ClientLink->HasClient());
	EXPECT_EQ(ClientLink->GetViewport(0), Viewport);
}

TEST_F(ClientKitTest, TheViewFieldsGoToTheActorAndBack)
{
	APlayerController* Player = AttachPlayer();
	// Every slot gets its own value, so a value seen in the actor tells which slot it came from:
	// RendMap reads 14 and is slot 4, ViewMisc5 reads 16 and is slot 6.
	for (INT i = 0; i < VIEWPORT_VIEW_FIELDS; i++)
		Viewport->ViewFields[i] = 10 + i;
	ClientLink->CopyViewToActor(Viewport, Player);
	EXPECT_EQ(Player->ShowFlags, 10u);
	EXPECT_EQ(Player->RendMap, 14);
	EXPECT_EQ(Player->ViewMisc5, 16);
	// Only this field changes before the copy back, so slot 4 must become 5 while slot 0 keeps its
	// 10.
	Player->RendMap = 5;
	ClientLink->CopyViewFromActor(Viewport, Player);
	EXPECT_EQ(Viewport->ViewFields[4], 5);
	EXPECT_EQ(Viewport->ViewFields[0], 10);
}
