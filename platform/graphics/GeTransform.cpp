/*
 * Carries decoded vertices to clip space, or straight to the screen in through mode.
 * PlatformGeDrawRecord decodes the registers into a record once per draw;
 * PlatformGeTransformRecorded then takes that record with each vertex and skins, projects, lights
 * and textures it. The matrices are not in the record but read from the state, so both must belong
 * to the same draw. A clip vertex goes on to the viewport, while PlatformGeThroughVertex skips
 * these stages and fills a screen vertex itself. Nothing is kept between calls.
 */
#include "platform/graphics/GeTransform.h"

#include "platform/graphics/GeCommands.h"

#include <cmath>

namespace
{
	float Clamp01(float V)
	{
		return V > 1.f ? 1.f : (V > 0.f ? V : 0.f); // NaN gives 0
	}

	float Dot3(const float* A, const float* B)
	{
		return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
	}

	// A vector of zero length is left as it is rather than divided by zero, so a vertex without a
	// normal keeps a zero one and takes no diffuse light.
	void Normalise(float* V)
	{
		const float L = std::sqrt(Dot3(V, V));
		if (L > 0.f)
			V[0] /= L, V[1] /= L, V[2] /= L;
	}

	// Material colours: those the update mask names come from the vertex.
	struct FMaterial
	{
		float Emissive[3], Ambient[4], Diffuse[3], Specular[3];
	};

	void MaterialOf(const FGeDrawRecord& R, const FGeVertexFormat& F, const FGeVertex& In, FMaterial* M)
	{
		for (int i = 0; i < 3; i++)
		{
			M->Emissive[i] = R.Emissive[i];
			M->Ambient[i] = R.Ambient[i];
			M->Diffuse[i] = R.Diffuse[i];
			M->Specular[i] = R.Specular[i];
		}
		M->Ambient[3] = R.Ambient[3];
		// Without vertex colours the mask is dropped, as the decoder's default white would
		// otherwise replace the material.
		const uint32_t Mask = F.Colour ? R.MaterialMask : 0;
		for (int i = 0; i < 3; i++)
		{
			if (Mask & 1)
				M->Ambient[i] = In.Colour[i];
			if (Mask & 2)
				M->Diffuse[i] = In.Colour[i];
			if (Mask & 4)
				M->Specular[i] = In.Colour[i];
		}
		// Alpha goes with the ambient bit alone; the diffuse and specular bits leave it as the
		// register gave it.
		if (Mask & 1)
			M->Ambient[3] = In.Colour[3];
	}

	// Sums the lights unclamped and clamps only the totals, so the order of the lights does not
	// matter beyond rounding. Pos and Normal are in world space, and Normal is expected at unit
	// length.
	void Light(const FGeDrawRecord& R, const FMaterial& M, const float* Pos, const float* Normal, float* Colour, float* Secondary)
	{
		float Prim[3], Spec[3] = {0.f, 0.f, 0.f};
		for (int i = 0; i < 3; i++)
			Prim[i] = M.Emissive[i] + M.Ambient[i] * R.GlobalAmbient[i];
		for (int n = 0; n < 4; n++)
		{
			const FGeLightRecord& Lt = R.Lights[n];
			if (!Lt.On)
				continue;
			float L[3] = {Lt.Position[0], Lt.Position[1], Lt.Position[2]};
			float Att = 1.f;
			// Kind 0 has no distance: its position is already a unit direction, and Att stays 1.
			if (Lt.Kind != 0)
			{
				for (int a = 0; a < 3; a++)
					L[a] -= Pos[a];
				const float D = std::sqrt(Dot3(L, L));
				const float Den = Lt.Attenuation[0] + Lt.Attenuation[1] * D + Lt.Attenuation[2] * D * D;
				// Coefficients 1, 0 and 0.25 at distance 2 give Den = 2 and Att = 0.5. A Den below
				// 1 would brighten the light, so the result is held to 1.
				Att = Den > 0.f ? Clamp01(1.f / Den) : 1.f;
				Normalise(L);
			}
			if (Lt.Kind >= 2)
			{
				// L runs from the vertex to the light and Direction from the light outwards, hence
				// the sign: a vertex on the axis has Cos = 1.
				const float Cos = -Dot3(L, Lt.Direction);
				// The second test matters for a cutoff of zero or less: it keeps the base of the
				// power positive.
				if (Cos >= Lt.SpotCutoff && Cos > 0.f)
					Att *= std::pow(Cos, Lt.SpotExponent);
				else
					Att = 0.f;
			}
			float NdotL = Dot3(Normal, L);
			NdotL = NdotL > 0.f ? NdotL : 0.f;
			// A power of 2 turns 0.5 into 0.25. Zero is kept out of pow because pow(0, 0) is 1,
			// which would light faces turned away.
			if (Lt.Parts == 2)
				NdotL = NdotL > 0.f ? std::pow(NdotL, R.Power) : 0.f;
			float Highlight = 0.f;
			if (Lt.Parts == 1 && NdotL > 0.f)
			{
				// Not halved, as normalising removes the length. For L = (0, 0, -1) the sum is
				// zero and stays so, which gives no highlight.
				float H[3] = {L[0], L[1], L[2] + 1.f};
				Normalise(H);
				const float NdotH = Dot3(Normal, H);
				Highlight = NdotH > 0.f ? std::pow(NdotH, R.Power) : 0.f;
			}
			for (int i = 0; i < 3; i++)
			{
				// Att scales the light's ambient part too, so outside a spot's cone the light adds
				// nothing.
				Prim[i] += Att * (Lt.Ambient[i] * M.Ambient[i] + NdotL * Lt.Diffuse[i] * M.Diffuse[i]);
				Spec[i] += Att * Highlight * Lt.Specular[i] * M.Specular[i];
			}
		}
		for (int i = 0; i < 3; i++)
		{
			// With Prim 0.8 and Spec 0.5, the joined colour is held to 1, while separate ones
			// leave as 0.8 and 0.5.
			Colour[i] = Clamp01(R.Separate ? Prim[i] : Prim[i] + Spec[i]);
			Secondary[i] = R.Separate ? Clamp01(Spec[i]) : 0.f;
		}
		Colour[3] = Clamp01(M.Ambient[3]);
	}

	void TexCoords(const FGeState& S, const FGeDrawRecord& R, const FGeVertex& In, const float* WorldNormal, FGeClipVertex* Out)
	{
		// Only the texture matrix case below replaces this with a Q of its own.
		Out->Q = 1.f;
		switch (R.Map & 3)
		{
		case 1:
		{
			float Src[3] = {0.f, 0.f, 0.f};
			// The sources are the vertex as decoded, before skinning and normal reversal.
			// Components a source lacks stay 0.
			switch ((R.Map >> 8) & 3)
			{
			case 0:
				Src[0] = In.Position[0], Src[1] = In.Position[1], Src[2] = In.Position[2];
				break;
			case 1:
				Src[0] = In.Tex[0], Src[1] = In.Tex[1];
				break;
			case 2:
				Src[0] = In.Normal[0], Src[1] = In.Normal[1], Src[2] = In.Normal[2];
				Normalise(Src);
				break;
			default:
				Src[0] = In.Normal[0], Src[1] = In.Normal[1], Src[2] = In.Normal[2];
				break;
			}
			float T[3];
			PlatformGeMul43(S.TexMatrix, Src, 1.f, T);
			Out->U = T[0], Out->V = T[1], Out->Q = T[2];
			break;
		}
		case 2:
			// Environment map: U and V from the light each field names.
			Out->U = (Dot3(WorldNormal, R.EnvironmentLights[0]) + 1.f) * 0.5f;
			// Both vectors have unit length, so the dot product of -1..1 becomes 0..1; a normal at
			// right angles to the light gives 0.5.
			Out->V = (Dot3(WorldNormal, R.EnvironmentLights[1]) + 1.f) * 0.5f;
			break;
		// Modes 0 and 3 both land here.
		default:
			Out->U = In.Tex[0] * R.TexScale[0] + R.TexOffset[0];
			Out->V = In.Tex[1] * R.TexScale[1] + R.TexOffset[1];
			break;
		}
	}
} // namespace

void PlatformGeDrawRecord(const FGeState& S, FGeDrawRecord* R)
{
	R->Lighting = PlatformGeRegOn(S, GE_CMD_LTE);
	R->Separate = PlatformGeRegOn(S, GE_CMD_LMODE);
	R->ReverseNormals = PlatformGeRegOn(S, GE_CMD_RNORM);
	PlatformGeRegColour(S, GE_CMD_ALC, R->GlobalAmbient);
	PlatformGeRegColour(S, GE_CMD_EMC, R->Emissive);
	PlatformGeRegColour(S, GE_CMD_AMC, R->Ambient);
	R->Ambient[3] = (float)(S.Regs[GE_CMD_AMA] & 0xFF) / 255.f;
	PlatformGeRegColour(S, GE_CMD_DMC, R->Diffuse);
	PlatformGeRegColour(S, GE_CMD_SMC, R->Specular);
	R->MaterialMask = S.Regs[GE_CMD_CMAT] & 7;
	R->Power = PlatformGeRegFloat(S, GE_CMD_SPOW);
	for (int n = 0; n < 4; n++)
	{
		FGeLightRecord& L = R->Lights[n];
		L.On = PlatformGeRegOn(S, GE_CMD_LTE0 + n);
		const uint32_t Type = S.Regs[GE_CMD_LT0 + n];
		L.Kind = (Type >> 8) & 3;
		L.Parts = Type & 3;
		for (int a = 0; a < 3; a++)
		{
			// Each light has three registers in a row in these groups, so Y of light 2 is at LX0 +
			// 7.
			L.Position[a] = PlatformGeRegFloat(S, GE_CMD_LX0 + 3 * n + a);
			L.Direction[a] = PlatformGeRegFloat(S, GE_CMD_LDX0 + 3 * n + a);
			L.Attenuation[a] = PlatformGeRegFloat(S, GE_CMD_LKA0 + 3 * n + a);
		}
		// A directional light's position is its direction, the same for
		// every vertex.
		if (L.Kind == 0)
			Normalise(L.Position);
		// Unit length makes the spot's dot product a cosine, which can be compared with the
		// cutoff.
		Normalise(L.Direction);
		L.SpotExponent = PlatformGeRegFloat(S, GE_CMD_LKS0 + n);
		L.SpotCutoff = PlatformGeRegFloat(S, GE_CMD_LKO0 + n);
		PlatformGeRegColour(S, GE_CMD_LAC0 + 3 * n, L.Ambient);
		PlatformGeRegColour(S, GE_CMD_LDC0 + 3 * n, L.Diffuse);
		PlatformGeRegColour(S, GE_CMD_LSC0 + 3 * n, L.Specular);
	}
	R->Map = S.Regs[GE_CMD_TMAP];
	const uint32_t Sel = S.Regs[GE_CMD_TEXSHADELS];
	// Two light numbers, in bits 0..1 for U and 8..9 for V: 0x0102 takes light 2 for U and light 1
	// for V.
	const uint32_t EnvLights[2] = {Sel & 3, (Sel >> 8) & 3};
	for (int k = 0; k < 2; k++)
	{
		// Read from the registers because Lights holds normalised positions only for directional
		// lights; here the position is taken as a direction whatever the light's kind, and whether
		// or not it is on.
		for (int a = 0; a < 3; a++)
			R->EnvironmentLights[k][a] = PlatformGeRegFloat(S, GE_CMD_LX0 + 3 * EnvLights[k] + a);
		Normalise(R->EnvironmentLights[k]);
	}
	R->TexScale[0] = PlatformGeRegFloat(S, GE_CMD_USCALE);
	R->TexScale[1] = PlatformGeRegFloat(S, GE_CMD_VSCALE);
	R->TexOffset[0] = PlatformGeRegFloat(S, GE_CMD_UOFFSET);
	R->TexOffset[1] = PlatformGeRegFloat(S, GE_CMD_VOFFSET);
	R->Fog[0] = PlatformGeRegFloat(S, GE_CMD_FOG1);
	R->Fog[1] = PlatformGeRegFloat(S, GE_CMD_FOG2);
}

void PlatformGeTransformRecorded(const FGeState& S, const FGeDrawRecord& R, const FGeVertexFormat& F, const FGeVertex& In, FGeClipVertex* Out)
{
	float Pos[3] = {In.Position[0], In.Position[1], In.Position[2]};
	float Nrm[3] = {In.Normal[0], In.Normal[1], In.Normal[2]};
	if (F.Weight)
	{
		float P[3] = {0.f, 0.f, 0.f}, N[3] = {0.f, 0.f, 0.f};
		// The weights are used as they come, not scaled to a sum of 1; if they are all zero the
		// vertex ends at the origin before the world matrix.
		for (int b = 0; b < F.WeightCount; b++)
		{
			const float W = In.Weights[b];
			if (W == 0.f)
				continue;
			float BP[3], BN[3];
			PlatformGeMul43(S.Bones + 12 * b, In.Position, 1.f, BP);
			// W = 0 leaves the bone's translation out of the normal.
			PlatformGeMul43(S.Bones + 12 * b, In.Normal, 0.f, BN);
			for (int a = 0; a < 3; a++)
				P[a] += W * BP[a], N[a] += W * BN[a];
		}
		for (int a = 0; a < 3; a++)
			Pos[a] = P[a], Nrm[a] = N[a];
	}
	if (R.ReverseNormals)
		Nrm[0] = -Nrm[0], Nrm[1] = -Nrm[1], Nrm[2] = -Nrm[2];
	float World[3], WorldNormal[3], View[3];
	PlatformGeMul43(S.World, Pos, 1.f, World);
	PlatformGeMul43(S.World, Nrm, 0.f, WorldNormal);
	// Blending and a scaling world matrix change the length, and both lighting and the environment
	// map need a unit normal.
	Normalise(WorldNormal);
	PlatformGeMul43(S.View, World, 1.f, View);
	// Proj holds four groups of four; the last is added whole because the view position's fourth
	// component is 1.
	for (int i = 0; i < 4; i++)
		Out->Clip[i] = View[0] * S.Proj[i] + View[1] * S.Proj[4 + i] + View[2] * S.Proj[8 + i] + S.Proj[12 + i];

	FMaterial M;
	MaterialOf(R, F, In, &M);
	if (R.Lighting)
		Light(R, M, World, WorldNormal, Out->Colour, Out->Secondary);
	else
	{
		for (int i = 0; i < 4; i++)
			Out->Colour[i] = F.Colour ? In.Colour[i] : M.Ambient[i];
		Out->Secondary[0] = Out->Secondary[1] = Out->Secondary[2] = 0.f;
	}
	TexCoords(S, R, In, WorldNormal, Out);
	// With FOG1 = 110 and FOG2 = 0.01, a view z of -60 gives 0.5.
	Out->Fog = Clamp01((R.Fog[0] + View[2]) * R.Fog[1]);
}

void PlatformGeThroughVertex(const FGeState& S, const FGeVertexFormat& F, const FGeVertex& In, FGeScreenVertex* Out)
{
	Out->X = In.Position[0];
	Out->Y = In.Position[1];
	Out->Z = In.Position[2];
	// Texels become fractions of the level-0 size: texel 64 of a texture 256 wide gives 0.25.
	Out->U = In.Tex[0] / (float)(1u << PlatformGeTextureLog2(S, 0, 0));
	Out->V = In.Tex[1] / (float)(1u << PlatformGeTextureLog2(S, 0, 8));
	Out->Q = 1.f;
	if (F.Colour)
	{
		for (int i = 0; i < 4; i++)
			Out->Colour[i] = In.Colour[i];
	}
	else
	{
		PlatformGeRegColour(S, GE_CMD_AMC, Out->Colour);
		Out->Colour[3] = (float)(S.Regs[GE_CMD_AMA] & 0xFF) / 255.f;
	}
	Out->Secondary[0] = Out->Secondary[1] = Out->Secondary[2] = 0.f;
	Out->Fog = 1.f;
	Out->W = 1.f;
}

FGeViewport PlatformGeViewportOf(const FGeState& S)
{
	FGeViewport P;
	P.XScale = PlatformGeRegFloat(S, GE_CMD_XSCALE);
	P.XPos = PlatformGeRegFloat(S, GE_CMD_XPOS);
	P.YScale = PlatformGeRegFloat(S, GE_CMD_YSCALE);
	P.YPos = PlatformGeRegFloat(S, GE_CMD_YPOS);
	P.ZScale = PlatformGeRegFloat(S, GE_CMD_ZSCALE);
	P.ZPos = PlatformGeRegFloat(S, GE_CMD_ZPOS);
	// The offset is in sixteenths of a pixel: 24 means 1.5 pixels.
	P.OffsetX = (float)(S.Regs[GE_CMD_OFFSETX] & 0xFFFF) / 16.f;
	P.OffsetY = (float)(S.Regs[GE_CMD_OFFSETY] & 0xFFFF) / 16.f;
	P.ClampZ = PlatformGeRegOn(S, GE_CMD_CLE);
	return P;
}

// Reads the registers on each call; for many vertices, take PlatformGeViewportOf once and use
// PlatformGeViewportWith. Clip[3] must not be zero, as the position is divided by it.
void PlatformGeViewport(const FGeState& S, const FGeClipVertex& In, FGeScreenVertex* Out)
{
	PlatformGeViewportWith(PlatformGeViewportOf(S), In, Out);
}
