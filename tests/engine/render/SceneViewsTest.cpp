// The scene's view link as the engine's class registration installs it:
// what it answers from a player controller's, a zone's, a physics
// volume's and an actor's own fields.
#include "engine/actor/InfoActors.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Volumes.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

namespace
{
	class SceneViewsTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			SetSceneViewLink(nullptr);
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "SceneViewsTest");
		}
		void TearDown() override { StopPackageSystem(); }
		template<class T> T* Make(const char* Name)
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
		}
	};
}

TEST_F(SceneViewsTest, APlayersViewFieldsAnswerThroughTheLink)
{
	ASSERT_FALSE(HasDefaultSceneViewLink());
	auto* Player = Make<APlayerController>("Player");
	// A new player starts unfogged, at the far clip distance.
	ASSERT_NE(SceneViewLink->GetFogState(Player), nullptr);
	EXPECT_EQ(SceneViewLink->GetFogState(Player)->FogStart, RenderFarClip);
	EXPECT_FALSE(SceneViewLink->DrawsHUD(Player));
	EXPECT_FALSE(SceneViewLink->UsesFogTransitions(Player));
	Player->ViewFlags |= APlayerController::bDrawHUD | APlayerController::bFogTransitionOnEntry | APlayerController::bDistanceFog;
	EXPECT_TRUE(SceneViewLink->DrawsHUD(Player));
	EXPECT_TRUE(SceneViewLink->UsesFogTransitions(Player));
	EXPECT_TRUE(SceneViewLink->HasDistanceFog(Player));
	EXPECT_FALSE(SceneViewLink->IsHUDHidden(Player));

	// The camera actor is the actor the last view was computed from: none
	// before the first view, the controller itself while it views from
	// itself.
	EXPECT_EQ(SceneViewLink->GetCameraActor(Player), nullptr);
	AActor* ViewActor = nullptr;
	FVector CameraLocation(0.f, 0.f, 0.f);
	FRotator CameraRotation(0, 0, 0);
	Player->PlayerCalcView(ViewActor, CameraLocation, CameraRotation);
	EXPECT_EQ(ViewActor, Player);
	EXPECT_EQ(SceneViewLink->GetCameraActor(Player), Player);

	// A field of view not yet set is the default one; a set one is read
	// and written back.
	EXPECT_EQ(SceneViewLink->GetFieldOfView(Player), 90.f);
	SceneViewLink->SetFieldOfView(Player, 70.f);
	EXPECT_EQ(Player->CurrentFOV, 70.f);
	EXPECT_EQ(SceneViewLink->GetFieldOfView(Player), 70.f);

	FMatrix View = IdentityMatrix;
	EXPECT_FALSE(SceneViewLink->GetCustomViewMatrix(Player, View));
	Player->CustomViewMatrix = IdentityMatrix;
	Player->CustomViewMatrix.M[3][0] = 5.f;
	Player->ViewFlags |= APlayerController::bCustomViewMatrix;
	ASSERT_TRUE(SceneViewLink->GetCustomViewMatrix(Player, View));
	EXPECT_EQ(View.M[3][0], 5.f);

	SceneViewLink->SetWireframe(Player, true);
	EXPECT_TRUE(SceneViewLink->IsWireframe(Player));
	SceneViewLink->SetWireframe(Player, false);
	EXPECT_FALSE(SceneViewLink->IsWireframe(Player));

	auto* Effect = Make<UCamSaturation>("Effect");
	Player->CameraEffect = Effect;
	EXPECT_EQ(SceneViewLink->GetCameraEffect(Player), Effect);
	Player->CachedViewLocation = FVector(1.f, 2.f, 3.f);
	FVector Location;
	FRotator Rotation;
	SceneViewLink->GetLastView(Player, Location, Rotation);
	EXPECT_EQ(Location.Y, 2.f);

	// An actor that is no controller has no switches of its own.
	auto* Other = Make<AActor>("Other");
	EXPECT_TRUE(SceneViewLink->DrawsHUD(Other));
	EXPECT_EQ(SceneViewLink->GetFogState(Other), nullptr);
	EXPECT_EQ(SceneViewLink->GetFieldOfView(Other), 90.f);
}

TEST_F(SceneViewsTest, ZonesVolumesAndActorsGiveTheirFogSkyAndDistances)
{
	auto* Zone = Make<AZoneInfo>("Zone");
	auto* Far = Make<AZoneInfo>("Far");
	FZoneFog Fog;
	Zone->DistanceFogColor = FColor(10, 20, 30, 255);
	Zone->DistanceFogStart = 100.f;
	Zone->DistanceFogEnd = 900.f;
	Zone->DistanceFogBlendTime = 2.f;
	// The values come whether or not the fog is on; the colour's bytes in
	// memory order, red lowest, as the graphics engine takes them.
	EXPECT_FALSE(SceneViewLink->GetZoneFog(Zone, Fog));
	EXPECT_EQ(Fog.Colour, 0xFF1E140Au);
	EXPECT_EQ(Fog.End, 900.f);
	Zone->ZoneFlags |= AZoneInfo::bDistanceFog;
	EXPECT_TRUE(SceneViewLink->GetZoneFog(Zone, Fog));
	EXPECT_EQ(Fog.TransitionTime, 2.f);
	FLOAT FogEnd = 0.f;
	EXPECT_TRUE(SceneViewLink->GetZoneDistanceFog(Zone, FogEnd));
	EXPECT_EQ(FogEnd, 900.f);

	// Without a far distance a zone keeps the renderer's range.
	FLOAT Near = -1.f, FarClip = -1.f;
	SceneViewLink->GetZoneSkyRange(Zone, Near, FarClip);
	EXPECT_EQ(Near, 0.f);
	EXPECT_EQ(FarClip, RenderFarClip);
	EXPECT_FALSE(SceneViewLink->GetZoneClipRange(Zone, Near, FarClip));
	Zone->SkyNearClip = 8.f;
	Zone->SkyFarClip = 3000.f;
	ASSERT_TRUE(SceneViewLink->GetZoneClipRange(Zone, Near, FarClip));
	EXPECT_EQ(Near, 8.f);
	EXPECT_EQ(FarClip, 3000.f);

	auto* Sky = Make<ASkyZoneInfo>("Sky");
	Zone->SkyZone = Sky;
	Zone->PortalDistance = 600.f;
	Zone->ManualExcludes.AddItem(Far);
	EXPECT_EQ(SceneViewLink->GetZoneSkyZone(Zone), Sky);
	EXPECT_EQ(SceneViewLink->GetZonePortalDistance(Zone), 600.f);
	EXPECT_TRUE(SceneViewLink->IsZoneExcluded(Zone, Far));
	EXPECT_FALSE(SceneViewLink->IsZoneExcluded(Far, Zone));
	EXPECT_FALSE(SceneViewLink->ZoneSuppressesSkyAndPortals(Zone));
	Zone->ZoneFlags |= AZoneInfo::bLonelyZone;
	EXPECT_TRUE(SceneViewLink->ZoneSuppressesSkyAndPortals(Zone));

	auto* Volume = Make<APhysicsVolume>("Volume");
	Volume->DistanceFogColor = FColor(1, 2, 3, 4);
	EXPECT_FALSE(SceneViewLink->GetVolumeFog(Volume, Fog));
	Volume->PhysicsVolumeFlags |= APhysicsVolume::bDistanceFog;
	EXPECT_TRUE(SceneViewLink->GetVolumeFog(Volume, Fog));
	EXPECT_EQ(Fog.Colour, 0x04030201u);

	auto* Actor = Make<AActor>("Actor");
	Actor->CullDistance = 420.f;
	Actor->ActorFlags3 |= AActor::bOwnerNoSee;
	EXPECT_EQ(SceneViewLink->GetDrawDistance(Actor), 420.f);
	EXPECT_TRUE(SceneViewLink->IsHiddenFromOwner(Actor));
	auto* Group = Make<AStaticMeshGroup>("Group");
	Group->GroupCullDistance = 1500.f;
	EXPECT_EQ(SceneViewLink->GetGroupCullDistance(Group), 1500.f);
	EXPECT_EQ(SceneViewLink->GetGroupCullDistance(Actor), 0.f);
}
