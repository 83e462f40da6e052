// The fast span routine against the general one: seeded scenes of random
// pixel-stage state drawn both ways from the same memory give the same
// bytes, every target, depth and stencil byte of the region compared; the
// fast routine in its AVX2 form (where the processor has it) and in its
// baseline form.
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeSimd.h"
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
	for (uint32_t Seed = 1; Seed <= 300; Seed++)
	{
		RandomScene(Seed, 4);
		PlatformGeUseGeneralSpans(true);
		const std::vector<uint8_t> General = Draw(Seed);
		PlatformGeUseGeneralSpans(false);
		for (bool Avx2 : {true, false})
		{
			PlatformGeAllowAvx2(Avx2);
			const std::vector<uint8_t> Fast = Draw(Seed);
			const size_t First = FirstDifference(General, Fast);
			ASSERT_EQ(First, General.size()) << "seed " << Seed << (Avx2 ? ", AVX2" : ", baseline") << ": first byte that differs at 0x" << std::hex << REGION_FIRST + First;
		}
	}
}
