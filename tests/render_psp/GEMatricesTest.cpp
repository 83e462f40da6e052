#include "platform/graphics/GeCommands.h"
#include "render_psp/GEFrame.h"
#include "render_psp/GEMatrices.h"
#include "tests/platform/graphics/GfxListFixture.h"

#include <cmath>

namespace
{
	class GEMatricesTest : public FGfxListFixture
	{
	protected:
		void TearDown() override
		{
			SetGENearPlane(GE_DEFAULT_NEAR_PLANE);
			FGfxListFixture::TearDown();
		}
		// The float data of a matrix upload: select word, then data words.
		static std::vector<float> MatrixData(const std::vector<uint32_t>& Words, uint32_t Select, uint32_t Data)
		{
			std::vector<float> Out;
			EXPECT_FALSE(Words.empty());
			if (Words.empty())
				return Out;
			EXPECT_EQ(Words[0], GeWord(Select, 0));
			for (size_t i = 1; i < Words.size(); i++)
			{
				EXPECT_EQ(GeWordCommand(Words[i]), Data);
				Out.push_back(GeFloatFromArgument(GeWordArgument(Words[i])));
			}
			return Out;
		}
	};

	FMatrix GEMatricesSample()
	{
		FMatrix M;
		for (int i = 0; i < 16; i++)
			M.M[i / 4][i % 4] = (float)(i + 1) * 0.5f;
		return M;
	}

	// A row-vector perspective with near N and far F.
	FMatrix GEPerspective(float N, float F)
	{
		FMatrix P;
		P.M[0][0] = 1.f;
		P.M[1][1] = 1.f;
		P.M[2][2] = F / (F - N);
		P.M[2][3] = 1.f;
		P.M[3][2] = -F * N / (F - N);
		return P;
	}
} // namespace

// The raw uploads take exactly 13 and 17 words in place of the library's
// reserved block: the first three elements of each row for world and view,
// every element of the projection, row after row.
TEST_F(GEMatricesTest, UploadsAreRawWordsInRowOrder)
{
	FMatrix M = GEMatricesSample();
	EmitGEMatrix4x3(GE_MATRIX_WORLD, M);
	std::vector<uint32_t> W = Take();
	ASSERT_EQ(W.size(), 13u);
	std::vector<float> Data = MatrixData(W, GE_CMD_WMS, GE_CMD_WORLD);
	for (int i = 0; i < 12; i++)
		EXPECT_EQ(Data[i], M.M[i / 3][i % 3]) << i;
	EmitGEMatrix4x3(GE_MATRIX_VIEW, M);
	EXPECT_EQ(MatrixData(Take(), GE_CMD_VMS, GE_CMD_VIEW).size(), 12u);
	EmitGEProjection(M);
	W = Take();
	ASSERT_EQ(W.size(), 17u);
	Data = MatrixData(W, GE_CMD_PMS, GE_CMD_PROJ);
	for (int i = 0; i < 16; i++)
		EXPECT_EQ(Data[i], M.M[i / 4][i % 4]) << i;
}

// A list without room for a matrix gets none of its words, and the
// missing space is counted.
TEST_F(GEMatricesTest, FullListTakesNoMatrixAndCountsIt)
{
	PlatformGfxStartList(GFX_LIST_SEND, LIST, 40);
	Mark = LIST;
	DWORD Before = GEFrameErrorCounts().NoListSpace;
	EmitGEMatrix4x3(GE_MATRIX_WORLD, GEMatricesSample());
	EXPECT_TRUE(Take().empty());
	EXPECT_EQ(GEFrameErrorCounts().NoListSpace, Before + 1);
}

// The projection goes as supplied while the raw switch is on (the state
// after Init); adjusted, a projection with near 1 and far 1000 is sent with
// near 5 and far 1000. Going back to raw sends it unchanged again and
// restores the near plane.
TEST_F(GEMatricesTest, AdjustedProjectionKeepsFarAndRaisesNear)
{
	FTransformState T;
	T.Init();
	FMatrix P = GEPerspective(1.f, 1000.f);
	T.SetTransform(2, P);
	EXPECT_EQ(T.SentProjection, P);
	std::vector<float> Data = MatrixData(Take(), GE_CMD_PMS, GE_CMD_PROJ);
	EXPECT_NEAR(Data[10], P.M[2][2], 1e-4);

	T.UseAdjustedProjection();
	Data = MatrixData(Take(), GE_CMD_PMS, GE_CMD_PROJ);
	ASSERT_EQ(Data.size(), 16u);
	float A = Data[10], B = Data[14];
	// Depth 0 at z = near, 1 at z = far: z A + B is 0 there, and z here.
	EXPECT_NEAR(-B / A, 5.f, 1e-2);
	EXPECT_NEAR(B / (1.f - A), 1000.f, 10.f);
	EXPECT_EQ(T.Projection, P);

	SetGENearPlane(7.f);
	T.UseRawProjection();
	EXPECT_EQ(GetGENearPlane(), GE_DEFAULT_NEAR_PLANE);
	EXPECT_EQ(T.SentProjection, P);
	EXPECT_EQ(Take().size(), 17u);
	T.UseRawProjection();
	EXPECT_TRUE(Take().empty());
}

// Kind 9 sends the world as identity and the view as matrix x view without
// storing either; kind 10 sends the stored view again; unknown kinds send
// nothing.
TEST_F(GEMatricesTest, FoldedWorldLeavesStoredMatricesAlone)
{
	FTransformState T;
	T.Init();
	FMatrix View = GEMatricesSample(), World = GEMatricesSample() * GEMatricesSample();
	T.SetTransform(1, View);
	T.SetTransform(0, World);
	Take();
	FMatrix M = GEPerspective(2.f, 50.f);
	T.SetTransform(9, M);
	EXPECT_EQ(T.World, World);
	EXPECT_EQ(T.View, View);
	std::vector<uint32_t> W = Take();
	ASSERT_EQ(W.size(), 26u);
	std::vector<float> Sent = MatrixData(std::vector<uint32_t>(W.begin(), W.begin() + 13), GE_CMD_WMS, GE_CMD_WORLD);
	EXPECT_EQ(Sent, (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
	FMatrix Product = M * View;
	Sent = MatrixData(std::vector<uint32_t>(W.begin() + 13, W.end()), GE_CMD_VMS, GE_CMD_VIEW);
	for (int i = 0; i < 12; i++)
		EXPECT_NEAR(Sent[i], Product.M[i / 3][i % 3], std::fabs(Product.M[i / 3][i % 3]) * 1e-4) << i;
	T.SetTransform(10, IdentityMatrix);
	Sent = MatrixData(Take(), GE_CMD_VMS, GE_CMD_VIEW);
	EXPECT_EQ(Sent[4], View.M[1][1]);
	T.SetTransform(3, M);
	EXPECT_TRUE(Take().empty());
}
