#pragma once
#include "engine/effects/ParticleEmitter.h"

class FSceneNode;

// How a sprite's quad is oriented (A is the quad's up half-axis, along V
// of the texture; B its right half-axis, along U).
enum ESpriteFacing : BYTE
{
	SF_Camera = 0,
	SF_UpAlongMotion = 1,
	SF_RightAlongMotion = 2,
	SF_MotionNormal = 3,
	SF_FixedNormal = 4,
	SF_UpAlongMotionFixed = 5,
	SF_RightAlongMotionFixed = 6,
	SF_CameraNonUniform = 7,
};

// The emitter kind that draws each live particle as one textured,
// coloured quad, its vertices written straight into the display-list
// memory the render interface hands over, its indices from the quad block
// that all sprite emitters share. Facing modes outside ESpriteFacing draw
// degenerate quads.
class USpriteEmitter : public UParticleEmitter
{
	DECLARE_CLASS(USpriteEmitter, UParticleEmitter, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/SpriteEmitterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USpriteEmitter()
	{}

	// Always re-initializes.
	void PostEditChange() override;
	// The base's, then ProjectionNormalUnit.
	void Initialize(INT Count) override;
	// The base's update, then the box grown by the largest sprite.
	INT UpdateParticles(FLOAT DeltaTime) override;
	void UpdateParticle(INT Index, FLOAT DeltaTime) override
	{
		(void)Index;
		(void)DeltaTime;
	}
	// Draws the live particles (SceneNode is an FSceneNode); answers their
	// number.
	INT RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass) override;

	// Four vertices per live particle at Dest, in slot order.
	INT FillVertexBuffer(void* Dest, FSceneNode* Node);
	// The same for Count live particles after the first First of them.
	void FillVertexRange(void* Dest, FSceneNode* Node, INT First, INT Count);
};

// The sprite fills' camera frame is computed afresh on the next fill.
void ResetSpriteCameraCache();
