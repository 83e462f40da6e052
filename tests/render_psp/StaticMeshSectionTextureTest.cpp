// A static mesh drawn section by section (an actor without a recorded
// list of its own, as the tanks' tracks on the crossing) after a particle
// draw: each section's list holds only its draw, so the graphics engine
// must see the section's own texture bound before it, not the glow's the
// particle left bound.
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshCacheRecords.h"
#include "engine/render/MaterialKindLink.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/StaticMeshDraw.h"
#include "engine/render/TexModifiers.h"
#include "tests/render_psp/MaterialStateFixture.h"
#include "tests/render_psp/StandInListCache.h"

namespace
{
	class FSectionTextureKinds : public FMaterialKindLink
	{
	public:
		UMaterial* Glow = nullptr;
		UBOOL GetParticleDrawState(UMaterial* Material, INT& BlendCode, UMaterial*& Out) override
		{
			if (!(Material->MaterialFlags & MKF_Particle))
				return 0;
			BlendCode = 3;
			Out = Glow;
			return 1;
		}
	};

	class StaticMeshSectionTextureTest : public FMaterialStateFixture
	{
	protected:
		FSectionTextureKinds Kinds;
		DWORD* ListWords = nullptr;
		FStandInListCache* Cache = nullptr;

		void SetUp() override
		{
			FMaterialStateFixture::SetUp();
			SetMaterialKindLink(&Kinds);
			// Two section lists that only return (a section's list holds its
			// draw alone, no texture).
			ListWords = (DWORD*)AllocAligned(64, 64);
			for (INT i = 0; i < 16; i++)
				ListWords[i] = GeWord(GE_CMD_RET, 0);
			Cache = new FStandInListCache(0, PlatformAddr32(ListWords));
			DisplayListCache = Cache;
		}
		void TearDown() override
		{
			SetMaterialKindLink(nullptr);
			DisplayListCache = nullptr;
			delete Cache;
			GlobalAllocator->Free(ListWords);
			FMaterialStateFixture::TearDown();
		}
		// A recorded mesh whose sections draw from lists 4 and 8 with these
		// materials, on an actor drawn section by section.
		AActor* SectionDrawnActor(UMaterial* First, UMaterial* Second)
		{
			UStaticMesh* M = Make<UStaticMesh>();
			M->BoundingBox = FBox(FVector(-1.f, -1.f, -1.f), FVector(1.f, 1.f, 1.f));
			M->CacheRecord = new (EC_EngineNew) FStaticMeshCacheRecord();
			for (INT i = 0; i < 2; i++)
			{
				FMeshSection S;
				S.PrimitiveCount = 2;
				auto* R = new (EC_EngineNew) FStaticMeshSectionCacheRecord();
				R->ListOffset = 4 + 4 * i;
				S.CacheRecord = R;
				M->Sections.AddItem(S);
				FStaticMeshMaterial Entry;
				Entry.Material = i ? Second : First;
				M->Materials.AddItem(Entry);
			}
			AActor* A = Make<AActor>();
			A->StaticMesh = M;
			A->DrawType = 8;
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			return A;
		}
		// The texel addresses bound (TBP0 with TBW0's high bits) and, as 0,
		// the list calls, in order.
		static std::vector<uint32_t> BindsAndCalls(const std::vector<uint32_t>& W)
		{
			std::vector<uint32_t> Out;
			uint32_t Low = 0;
			for (uint32_t Word : W)
			{
				if (GeWordCommand(Word) == GE_CMD_TBP0)
					Low = GeWordArgument(Word);
				else if (GeWordCommand(Word) == GE_CMD_TBW0)
					Out.push_back(Low | ((GeWordArgument(Word) >> 16) << 24));
				else if (GeWordCommand(Word) == GE_CMD_CALL)
					Out.push_back(0);
			}
			return Out;
		}
		uint32_t TexelsOf(UTexture* T)
		{
			RI->ResetRenderState();
			RI->SetPendingTexture(0, T->GetRenderResource());
			RI->CommitRenderState(0);
			const std::vector<uint32_t> Bound = BindsAndCalls(Take());
			return Bound.empty() ? 0 : Bound.back();
		}
	};
}

TEST_F(StaticMeshSectionTextureTest, EachSectionDrawsWithItsOwnTextureAfterAParticle)
{
	UTexture* Glow = SmallTexture();
	UTexture* Tread = MakeTexture(TF_RGBA8, 4, 4, std::vector<BYTE>(64, 0x20));
	UTexture* Wheel = MakeTexture(TF_RGBA8, 4, 4, std::vector<BYTE>(64, 0x40));
	Kinds.Glow = Glow;
	UMaterial* Flash = Make<UConstantColor>();
	Flash->MaterialFlags |= MKF_Particle;
	// The tracks' skins: a panner over one texture, the other plain.
	auto* Panner = Make<UTexPanner>();
	Panner->Material = Tread;
	AActor* Track = SectionDrawnActor(Panner, Wheel);
	Lock();
	const uint32_t GlowTexels = TexelsOf(Glow), TreadTexels = TexelsOf(Tread), WheelTexels = TexelsOf(Wheel);
	ASSERT_TRUE(GlowTexels && TreadTexels && WheelTexels);

	// The flash's draw: its material, then the commit of its draw.
	RI->ResetRenderState();
	RI->SetMaterial(Flash);
	RI->CommitRenderState(0);
	ASSERT_EQ(BindsAndCalls(Take()), std::vector<uint32_t>{GlowTexels});

	DrawStaticMeshActor(GetCurrentRenderInfo(Track), nullptr, nullptr, RI);
	EXPECT_EQ(BindsAndCalls(Take()), (std::vector<uint32_t>{TreadTexels, 0, WheelTexels, 0})) << "each section's texture, before its list";
	Unlock();
}
