// The fast span routines against the general one: seeded scenes of random
// pixel-stage state drawn both ways from the same memory give the same
// bytes, every target, depth and stencil byte of the region compared; the
// fast routines in their AVX2 form (where the processor has it) and in
// their baseline form, shaded on one thread and in bands on the pixel
// workers.
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeWorkers.h"
#include "tests/platform/graphics/GeRandomScene.h"

namespace
{
	class GeSpanRoutineTest : public GeRandomSceneTest
	{
	protected:
		void TearDown() override
		{
			PlatformGeUseGeneralSpans(false);
			PlatformGeAllowAvx2(true);
			FGeWorkers::Get().SetThreads(0);
			GeRandomSceneTest::TearDown();
		}

		static size_t FirstDifference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B)
		{
			size_t First = 0;
			while (First < A.size() && A[First] == B[First])
				First++;
			return First;
		}
	};
} // namespace

TEST_F(GeSpanRoutineTest, FastAndGeneralSpansDrawTheSameBytes)
{
	struct FWay
	{
		bool Avx2;
		int Threads;
	};
	const FWay Ways[] = {{true, 1}, {true, 4}, {false, 2}};
	for (uint32_t Seed = 1; Seed <= 300; Seed++)
	{
		RandomScene(Seed, 4);
		PlatformGeUseGeneralSpans(true);
		FGeWorkers::Get().SetThreads(1);
		const std::vector<uint8_t> General = Draw(Seed);
		PlatformGeUseGeneralSpans(false);
		for (const FWay& Way : Ways)
		{
			PlatformGeAllowAvx2(Way.Avx2);
			FGeWorkers::Get().SetThreads(Way.Threads);
			const std::vector<uint8_t> Fast = Draw(Seed);
			const size_t First = FirstDifference(General, Fast);
			ASSERT_EQ(First, General.size()) << "seed " << Seed << (Way.Avx2 ? ", AVX2" : ", baseline") << ", " << Way.Threads << " threads: first byte that differs at 0x" << std::hex << REGION_FIRST + First;
		}
	}
}
