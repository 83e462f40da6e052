// The shadow bitmap: the actor rendered alone into the material's render
// target from the light, in the render interface's order, with the viewing
// player's camera put back; the stand-by material while flagged invalid.
#include "core/base/MemCache.h"
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ShadowBitmapMaterial.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Records the render-target calls as well; a target of 64 x 32 when
	// it has one.
	class FShadowTestInterface : public FRecordingRenderInterface
	{
	public:
		// The two switches are independent because the device can fail at two points. HasTarget
		// fails the query, while Accepts fails the selection, so a target without size can still
		// be accepted.
		bool HasTarget = true, Accepts = true;
		INT QueryRenderTarget(INT TargetIndex, FRenderTargetInfo* Result) override
		{
			Steps.push_back("QueryRenderTarget " + std::to_string(TargetIndex));
			// Result stays untouched on this path, so the target selected afterwards keeps a width
			// of 0.
			if (!HasTarget)
				return 0;
			Result->CacheId = 0x77;
			Result->Revision = 3;
			Result->Width = 64;
			Result->Height = 32;
			return 1;
		}
		UBOOL SelectRenderTarget(FRenderTarget* Target) override
		{
			// Recording the width shows that the sizes from the query had reached the target
			// before it was selected: 64 with a target, 0 without one.
			Steps.push_back("SelectRenderTarget " + std::to_string(Target->GetWidth()));
			return Accepts;
		}
	};

	// One viewport with its view actor and render interface; notes the
	// view scales it is given.
	class FShadowTestClient : public FClientLink
	{
	public:
		AActor* ViewActor = nullptr;
		FRenderInterface* Interface = nullptr;
		FLOAT ScaleX = 0.5f, ScaleY = 0.75f;
		std::vector<std::string> Scales;
		AActor* GetViewportActor(UObject*) override { return ViewActor; }
		FRenderInterface* GetViewportRenderInterface(UObject*) override { return Interface; }
		void GetViewportSize(UObject*, INT& X, INT& Y) override
		{
			X = 480;
			Y = 272;
		}
		void GetViewportViewScales(UObject*, FLOAT& X, FLOAT& Y) override
		{
			X = ScaleX;
			Y = ScaleY;
		}
		void SetViewportViewScales(UObject*, FLOAT X, FLOAT Y) override
		{
			ScaleX = X;
			ScaleY = Y;
			// Keeping each pair in order lets a test see both the change and the restoring.
			// std::to_string prints six decimals, which is why the expected strings read "1.000000
			// 1.000000".
			Scales.push_back(std::to_string(X) + " " + std::to_string(Y));
		}
	};

	// Notes where the viewing actor stands while the actor is drawn.
	class FShadowTestInterfaceWithView : public FShadowTestInterface
	{
	public:
		AActor* Viewer = nullptr;
		FVector SeenFrom;
		FRotator SeenAlong;
		INT RendMap = -1;
		void SetViewport(INT X, INT Y, INT Width, INT Height) override
		{
			FRecordingRenderInterface::SetViewport(X, Y, Width, Height);
			// SetViewport is the sampling point because it comes after the camera has been moved
			// and before it is put back. Viewer must be set by then, as it is read without a
			// check.
			SeenFrom = Viewer->Location;
			SeenAlong = Viewer->Rotation;
			RendMap = ((APlayerController*)Viewer)->RendMap;
		}
	};

	class ShadowBitmapMaterialTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FShadowTestInterfaceWithView RI;
		FShadowTestClient Client;
		APlayerController* Viewer = nullptr;
		UShadowBitmapMaterial* Shadow = nullptr;
		// Numbers the names New gives out, so that no two objects of one test share a name in Pkg.
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			GlobalMemCache.Init(1 << 18, 256);
			Pkg = UObject::CreatePackage(nullptr, "ShadowBitmapTest");
			SetClientLink(&Client);
			Viewer = New<APlayerController>();
			Viewer->Location = FVector(10.f, 20.f, 30.f);
			Viewer->Rotation = FRotator(100, 200, 300);
			Viewer->RendMap = 5;
			// Two bits are set so that the test can tell them apart afterwards: drawing the shadow
			// drops 0x20000000 and keeps 0x1.
			Viewer->ShowFlags = 0x20000001;
			Client.ViewActor = Viewer;
			Client.Interface = &RI;
			RI.Viewer = Viewer;
			Shadow = New<UShadowBitmapMaterial>();
			Shadow->ShadowActor = New<AActor>();
			// With the light straight up the Z axis the expected view is easy to state: X and Y
			// stay 0 and the camera looks down.
			Shadow->LightDirection = FVector(0.f, 0.f, 1.f);
			Shadow->LightDistance = 100.f;
			Shadow->LightFOV = 40.f;
		}
		void TearDown() override
		{
			// The client is a member of the fixture, so the global link to it has to be cleared
			// before the fixture is destroyed.
			SetClientLink(nullptr);
			GlobalMemCache.Exit(1);
			StopPackageSystem();
		}
		template<class T> T* New()
		{
			const FString Name = FString::Printf("Thing%d", Made++);
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(*Name, FNAME_Add), 0);
		}
	};
}

TEST_F(ShadowBitmapMaterialTest, TheActorIsDrawnFromTheLightAndTheViewerPutBack)
{
	EXPECT_EQ(Shadow->GetAnimatedFrame(Pkg), Shadow);
	// The viewport leaves a border of one texel on each side of the 64 x 32 target, so it starts
	// at 1, 1 and measures 62 x 30. The outer PushState comes before the query and its PopState is
	// last, which keeps the device state balanced.
	EXPECT_EQ(RI.Steps, (std::vector<std::string>{"PushState", "QueryRenderTarget 4", "SelectRenderTarget 64", "Clear 1 00808080 0", "SetViewport 1 1 62 30", "PushState", "SetTransform 1", "SetTransform 2", "PopState", "PopState"}));
	EXPECT_EQ(RI.SeenFrom, FVector(0.f, 0.f, 105.f));
	// A full turn is 65536 units, so -16384 is a quarter turn downwards. The tolerance of 1
	// absorbs rounding from the float direction.
	EXPECT_NEAR(RI.SeenAlong.Pitch, -16384, 1) << "looking straight down";
	// The viewer's own mode of 5 is replaced only while the actor is drawn; the checks below find
	// it back.
	EXPECT_EQ(RI.RendMap, 36);
	EXPECT_EQ(Viewer->Location, FVector(10.f, 20.f, 30.f));
	EXPECT_EQ(Viewer->Rotation, FRotator(100, 200, 300));
	EXPECT_EQ(Viewer->RendMap, 5);
	EXPECT_EQ(Viewer->ShowFlags, 0x1u) << "the cleared view flag stays off";
	// Both scales are set to 1 for the drawing, then the client's own 0.5 and 0.75 are written
	// back.
	EXPECT_EQ(Client.Scales, (std::vector<std::string>{"1.000000 1.000000", "0.500000 0.750000"}));
	ASSERT_NE(Shadow->GetRenderResource(), nullptr);
	EXPECT_EQ(Shadow->GetRenderResource()->GetCacheId(), 0x77u);
	EXPECT_EQ(Shadow->GetRenderResource()->GetUClamp(), 1);
}

TEST_F(ShadowBitmapMaterialTest, WithoutATargetOrAcceptanceNothingIsDrawn)
{
	RI.HasTarget = false;
	RI.Accepts = false;
	EXPECT_EQ(Shadow->GetAnimatedFrame(Pkg), Shadow);
	// A refused selection ends the drawing before Clear, yet the pushed state is still popped.
	EXPECT_EQ(RI.Steps, (std::vector<std::string>{"PushState", "QueryRenderTarget 4", "SelectRenderTarget 0", "PopState"}));
	EXPECT_EQ(Shadow->GetRenderResource()->GetWidth(), 0);
	EXPECT_EQ(Viewer->Location, FVector(10.f, 20.f, 30.f));

	// Accepted without a target, the viewport asks for a negative size.
	RI.Reset();
	RI.Accepts = true;
	Shadow->GetAnimatedFrame(Pkg);
	// Step 4 follows PushState, QueryRenderTarget, SelectRenderTarget and Clear. The border of two
	// texels is taken from a size of 0 without clamping, which gives 0 - 2 = -2.
	EXPECT_EQ(RI.Steps[4], "SetViewport 1 1 -2 -2");
}

TEST_F(ShadowBitmapMaterialTest, AnInvalidShadowAnswersItsStandbyAndNoActorItself)
{
	auto* Standby = New<UProxyBitmapMaterial>();
	Shadow->StandbyMaterial = Standby;
	// Either bit alone is enough to choose the stand-by material.
	for (DWORD Bit : {0x2u, 0x4u})
	{
		Shadow->ShadowFlags = Bit;
		EXPECT_EQ(Shadow->GetAnimatedFrame(Pkg), Standby);
	}
	Shadow->ShadowFlags = 0x1;
	Shadow->ShadowActor = nullptr;
	EXPECT_EQ(Shadow->GetAnimatedFrame(Pkg), Shadow);
	// The interface was not reset between the calls, so this covers the two stand-by answers as
	// well as the one without an actor.
	EXPECT_TRUE(RI.Steps.empty());
	EXPECT_TRUE(Client.Scales.empty());
	// The view flag that a real drawing drops is still set, so these early answers leave the
	// viewer alone.
	EXPECT_EQ(Viewer->ShowFlags, 0x20000001u);
	EXPECT_EQ(Shadow->GetRenderResource(), nullptr);
	UObject::DestroyOnce(Shadow);
	EXPECT_EQ(Shadow->GetRenderResource(), nullptr);
}
