// A dynamic projector projects again when it has moved from where it last
// projected, after an edit and on a refresh, and recomputes its projection
// after physics while it rotates.
#include "engine/game_engine/EngineClasses.h"
#include "engine/effects/Projectors.h"
#include "platform/ImageSection.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Records the projection operations the dynamic projector asks for.
	class ACountingProjector : public ADynamicProjector
	{
		DECLARE_CLASS(ACountingProjector, ADynamicProjector, UObject)
	public:
		static std::string Log;
		ACountingProjector() {}
		void Attach() override
		{
			Log += "attach;";
			ADynamicProjector::Attach();
		}
		void Detach(UBOOL bForce) override { Log += bForce ? "detach forced;" : "detach;"; }
		void UpdateProjection() override { Log += "update;"; }
	};
	std::string ACountingProjector::Log;

	struct DynamicProjector : public testing::Test
	{
		ACountingProjector* Projector = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			UPackage* Map = UObject::CreatePackage(nullptr, "ProjectorMap");
			Projector = (ACountingProjector*)UObject::ConstructObject(ACountingProjector::GetClassObject(), Map, FName("Projector"), 0);
			Projector->Location = FVector(10.f, 20.f, 30.f);
			Projector->Attach();
			ACountingProjector::Log.clear();
		}
		void TearDown() override { StopPackageSystem(); }
	};
}

IMPLEMENT_CLASS(ACountingProjector, "Engine", "CountingProjector", 0)

TEST_F(DynamicProjector, AMoveReprojectsOnceAndAReturnToThePlaceDoesNot)
{
	Projector->NotifyMoved();
	EXPECT_EQ(ACountingProjector::Log, "") << "still where it projected from";
	Projector->Location.Z += 1.f;
	Projector->NotifyMoved();
	EXPECT_EQ(ACountingProjector::Log, "detach forced;attach;");
	ACountingProjector::Log.clear();
	Projector->NotifyMoved();
	EXPECT_EQ(ACountingProjector::Log, "") << "the new place is the one projected from";
	// Moved away and back between two notices: nothing to do.
	Projector->Location.X += 5.f;
	Projector->Location.X -= 5.f;
	Projector->NotifyMoved();
	EXPECT_EQ(ACountingProjector::Log, "");
}

TEST_F(DynamicProjector, EditsRefreshesAndRotationProjectAgain)
{
	Projector->PostEditChange();
	EXPECT_EQ(ACountingProjector::Log, "detach forced;attach;");
	ACountingProjector::Log.clear();
	Projector->RefreshProjection();
	EXPECT_EQ(ACountingProjector::Log, "attach;");

	// After physics: only rotating physics recomputes, each time.
	ACountingProjector::Log.clear();
	Projector->Physics = AActor::PHYS_Falling;
	Projector->TickAfterPhysics(0.1f);
	EXPECT_EQ(ACountingProjector::Log, "");
	Projector->Physics = AActor::PHYS_Rotating;
	Projector->TickAfterPhysics(0.1f);
	Projector->TickAfterPhysics(0.1f);
	EXPECT_EQ(ACountingProjector::Log, "update;update;");
}
