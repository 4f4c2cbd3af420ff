#include "render/gl_backend.h"

#include <epoxy/gl.h>
#include <malloc.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "core/content.h"
#include "core/log.h"
#include "mesh/mesh_ops.h"
#include "render/gl_program.h"
#include "render/gl_shaders.h"
#include "render/mesh_chunks.h"
#include "render/particle_system.h"
#include "render/screenshot.h"
#include "render/view_math.h"
#include "render/window.h"

namespace pavouk {

namespace {

/// Authored colours to the shaders' linear light (gamma 2, as they encode it back).
Vec3 toLinear(const Vec3& c) {
    const Vec3 p = glm::max(c, Vec3(0));
    return p * p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    std::vector<MeshChunk> chunks;  ///< a large mesh's pieces (empty: drawn whole)
};

/// A colour (and depth) target of one size, optionally multisampled.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;

    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = {};
    }
    bool ensure(int w, int h, int s, bool withDepth) {
        if (fbo && w == width && h == height && s == samples) return true;
        release();
        width = w, height = h, samples = s;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};

/// A tiling grain of smooth noise, the detail of large surfaces; a texture lookup costs software GL
/// far less than noise computed per pixel. It holds the grain at two scales, the second four times
/// finer, mixed half and half: one lookup where a surface would otherwise need two (on software GL
/// a mipmapped lookup is a large part of a pixel's cost).
GLuint makeDetailMap(GLint minify) {
    constexpr int kSize = 512;
    const auto lattice = [](int x, int y, int period) {
        std::uint32_t h = static_cast<std::uint32_t>((x % period + period) % period) * 0x8da6b343u ^
                          static_cast<std::uint32_t>((y % period + period) % period) * 0xd8163841u ^
                          static_cast<std::uint32_t>(period) * 0xcb1ab31fu;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return static_cast<float>(h & 0xFFFF) / 65535.0f;
    };
    const auto smooth = [&](float u, float v, int period) {
        const float fx = u * static_cast<float>(period), fy = v * static_cast<float>(period);
        const int x = static_cast<int>(std::floor(fx)), y = static_cast<int>(std::floor(fy));
        float tx = fx - static_cast<float>(x), ty = fy - static_cast<float>(y);
        tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
        const float a = lattice(x, y, period), b = lattice(x + 1, y, period);
        const float c = lattice(x, y + 1, period), d = lattice(x + 1, y + 1, period);
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    };
    std::vector<std::uint8_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
            const auto grain = [&](float s, float t) {
                return smooth(s, t, 8) * 0.6f + smooth(s, t, 32) * 0.4f;
            };
            const float g = 0.5f * grain(u, v) + 0.5f * grain(std::fmod(4 * u, 1.0f), std::fmod(4 * v, 1.0f));
            pixels[static_cast<std::size_t>(y * kSize + x)] = static_cast<std::uint8_t>(std::lround(g * 255));
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

/// What one drawn mesh adds to the instance buffer: its model matrix (attributes 4-7) and normal
/// matrix (8-10).
struct InstanceData {
    float model[16];
    float normal[9];
};
constexpr GLuint kModelAttribute = 4, kNormalAttribute = 8;

/// A run of instances drawn in one call: those of one mesh (and, in a view, one material and tint).
struct Batch {
    std::uint32_t item = 0;   ///< the first of them, for the mesh and material
    std::uint32_t first = 0;  ///< into the instance buffer
    std::uint32_t count = 0;
};

struct BatchKey {
    std::uint64_t mesh = 0;
    const Material* material = nullptr;
    Vec4 tint{1};
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const {
        std::size_t h = std::hash<std::uint64_t>()(k.mesh) ^ (std::hash<const void*>()(k.material) * 31);
        for (int i = 0; i < 4; ++i) h = h * 1000003u ^ std::hash<float>()(k.tint[i]);
        return h;
    }
};

/// What a mesh program includes (see the fragment shader's defines).
enum MeshFeature : unsigned { kTextured = 1, kDetail = 2, kLit = 4, kShadows = 8, kFog = 16 };
constexpr std::size_t kMeshVariants = 32;
constexpr unsigned kAllFeatures = kMeshVariants - 1;
constexpr const char* kMeshDefines[] = {"TEXTURED", "DETAIL", "LIT", "SHADOWS", "FOG"};

struct SpriteVertex {
    Vec3 position;
    Vec4 color;
    Vec2 uv;
};

class GlBackend : public RenderBackend {
public:
    GlBackend(Window& window, const Content* content, Log& log)
        : window_(window), content_(content), log_(log) {}
    ~GlBackend() override;

    bool init(std::string& error);
    void draw(const FrameData& frame) override;
    [[nodiscard]] bool hasImage() const override { return true; }
    [[nodiscard]] int drawCalls() const override { return drawCalls_; }
    [[nodiscard]] int shadowCasters() const override { return shadowCasters_; }
    [[nodiscard]] bool softwareRasteriser() const override { return software_; }
    [[nodiscard]] std::uint32_t uiTexture(const std::string& path) override { return texture(path); }

private:
    /// Minified textures: trilinear on a GPU. Software GL reads the nearest mipmap level only (four
    /// texels instead of eight; a fifth of a frame's work at the default level) and the blend between
    /// levels is not missed at its reduced scale.
    [[nodiscard]] GLint minifyFilter() const {
        return software_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    }
    const GpuMesh& gpuMesh(const MeshAsset& mesh);
    GLuint texture(const std::string& path);
    void drawShadowMap(const FrameData& f);
    void drawCasters(const FrameData& f, GLuint fbo, const std::vector<std::uint32_t>& casters, bool clear);
    void drawView(const FrameData& f, const ViewPass& v, float scale);
    /// Binds the program of `m` (with no more than the `allowed` features) and sets its material.
    void setMaterial(const Material& m, const Vec4& tint, bool additive, unsigned allowed = kAllFeatures);
    void drawSprites(const FrameData& f, const ViewPass& v, const std::vector<SpriteVertex>& vertices,
                     GLenum mode, bool round, bool additive);
    void drawBlobShadows(const FrameData& f, const ViewPass& v);
    void drawSky(const FrameData& f, const ViewPass& v);
    void drawParticles(const FrameData& f, const ViewPass& v);
    void setFog(GlProgram& p, const FrameData& f, const ViewPass& v, bool gammaEncoded);
    void waitForFramesInFlight(int allowed);

    Window& window_;
    const Content* content_;
    Log& log_;
    /// The mesh program of a set of `MeshFeature`s, built on first use.
    GlProgram& meshProgram(unsigned features);
    /// Binds the program of `features` for the view being drawn (its view's uniforms set on first use).
    GlProgram& useMesh(unsigned features, unsigned allowed);
    void setViewUniforms(GlProgram& p);
    std::array<std::unique_ptr<GlProgram>, kMeshVariants> meshPrograms_;
    std::array<std::uint64_t, kMeshVariants> meshViewStamp_{};  // the view each program's uniforms are of
    std::uint64_t viewStamp_ = 0;
    const ViewPass* view_ = nullptr;  // the view being drawn
    GlProgram* meshBound_ = nullptr;  // the mesh program in use (null: another program is)
    unsigned viewFeatures_ = 0;       // what every mesh of the view gets: fog, shadows
    GlProgram depth_, sky_, sprite_;
    GLuint emptyVao_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0, detailMap_ = 0;
    GLuint stillFbo_ = 0, stillMap_ = 0;          // the unmoving casters' map, kept between frames
    GLuint sampledMap_ = 0;                       // the map this frame's views read
    std::uint64_t stillKey_ = 0, movingKey_ = 0;  // what the two maps hold (0: nothing known)
    std::vector<std::uint32_t> stillCasters_, movingCasters_;
    bool copyImage_ = false;  // texture-to-texture copies (GL 4.3)
    bool software_ = false;   // pixels drawn by the processor (llvmpipe, softpipe, swrast)
    int shadowSize_ = 0;
    Target scene_, resolve_;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::string, GLuint> textures_;  // 0: failed to load
    std::vector<SpriteVertex> spriteScratch_;
    std::vector<std::uint32_t> order_;
    void gatherBatches(const FrameData& f, const std::uint32_t* begin, const std::uint32_t* end,
                       bool anyOrder, bool byMeshOnly);
    void uploadInstances();
    void drawBatch(const Batch& b);
    /// Binds the mesh `g` of `b` with the batch's instances.
    void bindBatch(const Batch& b, const GpuMesh& g);
    /// Draws a batch of one large opaque mesh piece by piece: those in the view, near to far, each by
    /// the cheapest program that draws it the same. False when the mesh has no pieces.
    bool drawChunks(const Batch& b, const ViewPass& v);
    struct ChunkDraw {
        float distance = 0;
        GLsizei count = 0;
        std::size_t offset = 0;
    };
    std::array<std::vector<ChunkDraw>, 3> chunkGroups_;
    std::vector<GLsizei> chunkCounts_;
    std::vector<const void*> chunkOffsets_;
    GLuint instanceVbo_ = 0;
    std::vector<InstanceData> instances_;
    std::vector<Batch> batches_;
    std::vector<std::uint32_t> batchOf_, members_;
    std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash> batchIndex_;
    int glErrorsLogged_ = 0;
    std::string meshError_;        // why a mesh program failed to build (logged once)
    bool ready_ = false;           // init has finished
    std::deque<GLsync> inFlight_;  // one fence per presented frame, oldest first
    bool fenceTimeoutLogged_ = false;
    const FrameData* f_ = nullptr;           // the frame being drawn
    int drawCalls_ = 0, shadowCasters_ = 0;  // of the frame being drawn (the UI's own not counted)
};

GlBackend::~GlBackend() {
    waitForFramesInFlight(0);
    glFinish();  // whatever is still queued is drawn before the context goes
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [path, t] : textures_)
        if (t) glDeleteTextures(1, &t);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (detailMap_) glDeleteTextures(1, &detailMap_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (stillMap_) glDeleteTextures(1, &stillMap_);
    if (stillFbo_) glDeleteFramebuffers(1, &stillFbo_);
    scene_.release();
    resolve_.release();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteBuffers(1, &instanceVbo_);
}

bool GlBackend::init(std::string& error) {
    // The program with every feature is built now, so that a shader the driver rejects is found at once.
    meshProgram(kTextured | kDetail | kLit | kShadows | kFog);
    if (!meshError_.empty() || !depth_.build(glsl::kDepthVertex, glsl::kDepthFragment, error) ||
        !sky_.build(glsl::kSkyVertex, glsl::kSkyFragment, error) ||
        !sprite_.build(glsl::kSpriteVertex, glsl::kSpriteFragment, error)) {
        if (error.empty()) error = meshError_;
        error = "cannot build the shaders: " + error;
        return false;
    }
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glBindVertexArray(0);

    copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                             std::strstr(renderer, "swrast") || std::strstr(renderer, "Software Rasterizer"));
    if (software_)
        log_.info("RENDER: software GL (", renderer,
                  "): the scene is drawn at the quality level's software scale, without multisampling, "
                  "textures from their nearest mipmap level");
    detailMap_ = makeDetailMap(minifyFilter());
    if (renderer && std::strstr(renderer, "llvmpipe")) {
        // Software GL allocates per draw call; larger malloc thresholds stop the churn of mapping and
        // trimming memory (several times faster frames with hundreds of draws).
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        log_.info("RENDER: software GL (llvmpipe): allocator thresholds raised for draw-call churn");
    }
    ready_ = true;
    return true;
}

GlProgram& GlBackend::meshProgram(unsigned features) {
    features &= kMeshVariants - 1;
    if (!(features & kLit)) features &= ~static_cast<unsigned>(kShadows);
    auto& slot = meshPrograms_[features];
    if (slot) return *slot;
    std::string fragment = "#version 330 core\n";
    for (unsigned bit = 0; bit < std::size(kMeshDefines); ++bit)
        if (features & (1u << bit)) fragment += std::string("#define ") + kMeshDefines[bit] + "\n";
    fragment += glsl::kMeshFragment;
    slot = std::make_unique<GlProgram>();
    std::string error;
    if (!slot->build(glsl::kMeshVertex, fragment.c_str(), error)) {
        if (meshError_.empty()) {
            meshError_ = error;
            if (ready_)  // at start-up the failure is init's
                log_.error("RENDER: a mesh shader could not be built: ", error,
                           "; those meshes are not drawn");
        }
        return *slot;
    }
    slot->use();
    glUniform1i((*slot)["uTexture"], 0);
    glUniform1i((*slot)["uShadowMap"], 1);
    glUniform1i((*slot)["uDetailMap"], 2);
    meshBound_ = nullptr;
    return *slot;
}

GlProgram& GlBackend::useMesh(unsigned features, unsigned allowed) {
    features = (features | viewFeatures_) & allowed;
    if (!(features & kLit)) features &= ~static_cast<unsigned>(kShadows);
    GlProgram& p = meshProgram(features);
    if (&p != meshBound_) {
        p.use();
        meshBound_ = &p;
    }
    auto& stamp = meshViewStamp_[features & (kMeshVariants - 1)];
    if (stamp != viewStamp_) {
        stamp = viewStamp_;
        setViewUniforms(p);
    }
    return p;
}

void GlBackend::setViewUniforms(GlProgram& p) {
    const FrameData& f = *f_;
    const ViewPass& v = *view_;
    const Environment& env = f.environment;
    const Vec3 sunLight = toLinear(env.sunColor) * env.sunIntensity;
    const Vec3 toSun = -env.sunDirection;
    glUniformMatrix4fv(p["uViewProjection"], 1, GL_FALSE, glm::value_ptr(v.viewProjection));
    glUniform3fv(p["uSunDirection"], 1, glm::value_ptr(toSun));
    glUniform3fv(p["uSunLight"], 1, glm::value_ptr(sunLight));
    const Vec3 sky = toLinear(env.ambientSky), ground = toLinear(env.ambientGround);
    glUniform3fv(p["uAmbientSky"], 1, glm::value_ptr(sky));
    glUniform3fv(p["uAmbientGround"], 1, glm::value_ptr(ground));
    setFog(p, f, v, false);
    if (viewFeatures_ & kShadows) {
        glUniformMatrix4fv(p["uShadowMatrix"], 1, GL_FALSE, glm::value_ptr(f.shadow.viewProjection));
        glUniform1f(p["uShadowStrength"], env.shadowStrength);
        glUniform1f(p["uShadowTexel"], 1.0f / static_cast<float>(shadowSize_));
        glUniform1f(p["uShadowFade"], std::min(env.shadowDistance, v.farPlane));
    }
}

const GpuMesh& GlBackend::gpuMesh(const MeshAsset& mesh) {
    const auto it = meshes_.find(mesh.id);
    if (it != meshes_.end()) return it->second;
    const MeshData& d = mesh.data;
    std::vector<float> v;
    v.reserve(d.positions.size() * 12);
    for (std::size_t i = 0; i < d.positions.size(); ++i) {
        const Vec3 n = i < d.normals.size() ? d.normals[i] : kUp;
        const Vec4 c = i < d.colors.size() ? d.colors[i] : Vec4(1);
        const Vec2 uv = i < d.uvs.size() ? d.uvs[i] : Vec2(0);
        v.insert(v.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z, n.x, n.y, n.z, c.x, c.y, c.z,
                           c.w, uv.x, uv.y});
    }
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    std::vector<std::uint32_t> indices;
    g.chunks = splitIntoChunks(d, indices);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 4, 2};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
    }
    for (GLuint a = kModelAttribute; a < kNormalAttribute + 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(d.indices.size());
    return meshes_.emplace(mesh.id, g).first->second;
}

GLuint GlBackend::texture(const std::string& path) {
    const auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    GLuint id = 0;
    const auto bytes = content_ ? content_->readText(path, log_) : std::nullopt;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = bytes
                                ? stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                                        static_cast<int>(bytes->size()), &w, &h, &channels, 4)
                                : nullptr;
    if (!pixels) {
        log_.error("RENDER: texture \"", path, "\" could not be loaded",
                   bytes ? std::string(": ") + stbi_failure_reason() : "", "; drawing without it");
    } else {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minifyFilter());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(pixels);
    }
    textures_.emplace(path, id);
    return id;
}

namespace {
/// A depth texture for comparison lookups, with a framebuffer drawing into it. Floating-point depth:
/// software GL compares it as it is stored, where a 24-bit map has every texel of every lookup unpacked
/// first (each pixel reads eight); the same precision or better, the same picture.
void makeShadowTarget(GLuint& texture, GLuint& fbo, int size) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

std::uint64_t mixHash(std::uint64_t h, std::uint64_t v) {
    return (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2))) * 0x100000001b3ull;
}
}  // namespace

void GlBackend::drawCasters(const FrameData& f, GLuint fbo, const std::vector<std::uint32_t>& casters,
                            bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // thin parts (leaves, planks) cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.use();
    glUniformMatrix4fv(depth_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(f.shadow.viewProjection));
    instances_.clear();
    batches_.clear();
    gatherBatches(f, casters.data(), casters.data() + casters.size(), true, true);
    uploadInstances();
    for (const Batch& b : batches_) drawBatch(b);
    shadowCasters_ += static_cast<int>(casters.size());
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::drawShadowMap(const FrameData& f) {
    if (shadowSize_ != f.shadow.size) {
        shadowSize_ = f.shadow.size;
        makeShadowTarget(shadowMap_, shadowFbo_, shadowSize_);
        makeShadowTarget(stillMap_, stillFbo_, shadowSize_);
        stillKey_ = movingKey_ = 0;
    }
    if (!f.tuning.shadowCache) {
        drawCasters(f, shadowFbo_, f.shadow.casters, true);
        sampledMap_ = shadowMap_;
        stillKey_ = movingKey_ = 0;
        return;
    }
    // Unmoving casters are drawn into a map of their own, kept while they and the light's box stay
    // put; the moving ones go over a copy of it. Software GL spends much of a frame on the map.
    stillCasters_.clear();
    movingCasters_.clear();
    std::uint64_t still = 0x51ed270b27ull, moving = 0;
    const float* vp = &f.shadow.viewProjection[0][0];
    for (int i = 0; i < 16; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, vp + i, sizeof bits);
        still = mixHash(still, bits);
    }
    still = mixHash(still, static_cast<std::uint64_t>(shadowSize_));
    for (std::uint32_t i : f.shadow.casters) {
        const DrawItem& item = f.items[i];
        if (item.still) {
            stillCasters_.push_back(i);
            still = mixHash(still, item.hash);
        } else {
            movingCasters_.push_back(i);
            moving = mixHash(moving, item.hash);
        }
    }
    if (still != stillKey_) {
        drawCasters(f, stillFbo_, stillCasters_, true);
        stillKey_ = still;
        movingKey_ = 0;
    }
    if (movingCasters_.empty()) {
        sampledMap_ = stillMap_;
        return;
    }
    sampledMap_ = shadowMap_;
    moving = mixHash(moving, still);
    if (moving == movingKey_) return;
    movingKey_ = moving;
    if (copyImage_) {
        glCopyImageSubData(stillMap_, GL_TEXTURE_2D, 0, 0, 0, 0, shadowMap_, GL_TEXTURE_2D, 0, 0, 0, 0,
                           shadowSize_, shadowSize_, 1);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    drawCasters(f, shadowFbo_, movingCasters_, false);
}

void GlBackend::gatherBatches(const FrameData& f, const std::uint32_t* begin, const std::uint32_t* end,
                              bool anyOrder, bool byMeshOnly) {
    // Appends to batches_ and instances_. `anyOrder`: every item of a key joins its first one's batch
    // (the batches keep the order of their first items); otherwise only neighbours are joined, so a
    // sorted order (see-through meshes far to near) is kept.
    const auto keyOf = [&](std::uint32_t i) {
        const DrawItem& item = f.items[i];
        return byMeshOnly ? BatchKey{item.mesh->id, nullptr, Vec4(1)}
                          : BatchKey{item.mesh->id, item.material, item.tint};
    };
    const std::size_t firstBatch = batches_.size();
    const auto n = static_cast<std::size_t>(end - begin);
    batchOf_.resize(n);
    batchIndex_.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = begin[k];
        std::uint32_t b = 0;
        if (!f.tuning.instancing) {
            b = static_cast<std::uint32_t>(batches_.size());
            batches_.push_back({i, 0, 0});
        } else if (anyOrder) {
            const auto [it, added] =
                batchIndex_.try_emplace(keyOf(i), static_cast<std::uint32_t>(batches_.size()));
            if (added) batches_.push_back({i, 0, 0});
            b = it->second;
        } else {
            if (batches_.size() == firstBatch || !(keyOf(batches_.back().item) == keyOf(i)))
                batches_.push_back({i, 0, 0});
            b = static_cast<std::uint32_t>(batches_.size() - 1);
        }
        batchOf_[k] = b;
        ++batches_[b].count;
    }
    auto next = static_cast<std::uint32_t>(instances_.size());
    for (std::size_t b = firstBatch; b < batches_.size(); ++b) {
        batches_[b].first = next;
        next += batches_[b].count;
        batches_[b].count = 0;
    }
    instances_.resize(next);
    for (std::size_t k = 0; k < n; ++k) {
        Batch& b = batches_[batchOf_[k]];
        InstanceData& d = instances_[b.first + b.count++];
        const Mat4& model = f.items[begin[k]].model;
        std::memcpy(d.model, glm::value_ptr(model), sizeof d.model);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        std::memcpy(d.normal, glm::value_ptr(normal), sizeof d.normal);
    }
}

void GlBackend::uploadInstances() {
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
                 instances_.data(), GL_STREAM_DRAW);
}

void GlBackend::drawBatch(const Batch& b) {
    const GpuMesh& g = gpuMesh(*f_->items[b.item].mesh);
    bindBatch(b, g);
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++drawCalls_;
}

void GlBackend::bindBatch(const Batch& b, const GpuMesh& g) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
            reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(
            kNormalAttribute + c, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
            reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + c * 3 * sizeof(float)));
}

bool GlBackend::drawChunks(const Batch& b, const ViewPass& v) {
    const DrawItem& item = f_->items[b.item];
    const GpuMesh& g = gpuMesh(*item.mesh);
    if (g.chunks.empty() || b.count != 1 || !f_->tuning.meshChunks) return false;
    const Environment& env = f_->environment;
    // What the fragment shader would find on a piece wholly beyond these distances (with a little
    // margin for the rounding of the interpolated positions): full fog, so just the fog's colour;
    // no shadow, as outside the sun's box.
    constexpr float kMargin = 0.01f;
    const float fogEnd = std::min(env.fogEnd, v.farPlane);
    const float shadowFade = std::min(env.shadowDistance, v.farPlane);
    const bool fog = (viewFeatures_ & kFog) != 0, shadows = (viewFeatures_ & kShadows) != 0;
    const Frustum view(v.viewProjection), sun(f_->shadow.viewProjection);
    for (auto& group : chunkGroups_) group.clear();
    for (const MeshChunk& c : g.chunks) {
        const Bounds world = transformBounds(c.bounds, item.model);
        if (f_->tuning.frustumCulling && !view.intersects(world)) continue;
        const float d = glm::distance(glm::clamp(v.position, world.min, world.max), v.position);
        const std::size_t group = fog && d >= fogEnd + kMargin                                       ? 2
                                  : shadows && (d >= shadowFade + kMargin || !sun.intersects(world)) ? 1
                                                                                                     : 0;
        chunkGroups_[group].push_back({d, static_cast<GLsizei>(c.count), c.first * sizeof(std::uint32_t)});
    }
    // Everything, then everything but the shadow, then the fog alone.
    constexpr unsigned kAllowed[] = {kAllFeatures, kAllFeatures & ~static_cast<unsigned>(kShadows), kFog};
    for (std::size_t k = 0; k < chunkGroups_.size(); ++k) {
        auto& group = chunkGroups_[k];
        if (group.empty()) continue;
        // Near pieces first: they hide the far ones before those are shaded.
        std::sort(group.begin(), group.end(),
                  [](const ChunkDraw& a, const ChunkDraw& b) { return a.distance < b.distance; });
        chunkCounts_.clear();
        chunkOffsets_.clear();
        for (const ChunkDraw& c : group) {
            chunkCounts_.push_back(c.count);
            chunkOffsets_.push_back(reinterpret_cast<const void*>(c.offset));
        }
        setMaterial(*item.material, item.tint, false, kAllowed[k]);
        bindBatch(b, g);
        glMultiDrawElements(GL_TRIANGLES, chunkCounts_.data(), GL_UNSIGNED_INT, chunkOffsets_.data(),
                            static_cast<GLsizei>(group.size()));
        ++drawCalls_;
    }
    return true;
}

void GlBackend::setFog(GlProgram& p, const FrameData& f, const ViewPass& v, bool gammaEncoded) {
    const Environment& e = f.environment;
    // Fog reaches full strength at the far plane at the latest, so nothing pops out of view.
    const float end = std::min(e.fogEnd, v.farPlane);
    const float start = std::min(e.fogStart, end * 0.6f);
    glUniform1i(p["uFog"], e.fog ? 1 : 0);
    const Vec3 fog = gammaEncoded ? e.fogColor : toLinear(e.fogColor);
    glUniform3fv(p["uFogColor"], 1, glm::value_ptr(fog));
    glUniform2f(p["uFogRange"], start, end);
    glUniform3fv(p["uCameraPosition"], 1, glm::value_ptr(v.position));
}

void GlBackend::setMaterial(const Material& m, const Vec4& tint, bool additive, unsigned allowed) {
    const GLuint tex = m.texture.empty() ? 0 : texture(m.texture);
    GlProgram& p =
        useMesh((tex ? kTextured : 0u) | (m.detail > 0 ? kDetail : 0u) | (m.unlit ? 0u : kLit), allowed);
    const Vec4 c(toLinear(Vec3(m.color * tint)), m.color.w * tint.w);
    glUniform4fv(p["uColor"], 1, glm::value_ptr(c));
    glUniform3fv(p["uEmissive"], 1, glm::value_ptr(m.emissive));
    glUniform1i(p["uAdditive"], additive ? 1 : 0);
    glUniform1f(p["uDetail"], m.detail);
    glUniform2fv(p["uTiling"], 1, glm::value_ptr(m.tiling));
    if (tex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
    }
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void GlBackend::drawSprites(const FrameData& f, const ViewPass& v, const std::vector<SpriteVertex>& vertices,
                            GLenum mode, bool round, bool additive) {
    if (vertices.empty()) return;
    sprite_.use();
    glUniformMatrix4fv(sprite_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(v.viewProjection));
    glUniform1i(sprite_["uRound"], round ? 1 : 0);
    glUniform1i(sprite_["uAdditive"], additive ? 1 : 0);
    setFog(sprite_, f, v, true);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
    ++drawCalls_;
}

void GlBackend::drawBlobShadows(const FrameData& f, const ViewPass& v) {
    spriteScratch_.clear();
    const float strength = f.environment.shadowStrength * 0.55f;
    for (std::uint32_t i : v.items) {
        const DrawItem& item = f.items[i];
        const Vec3 size = item.bounds.size();
        // Only things that stand on the ground: not the ground itself, not buildings' worth of area.
        if (!item.castShadows || size.x * size.z > 60 || size.y < 0.05f) continue;
        const Vec3 c(item.bounds.center().x, item.bounds.min.y + 0.03f, item.bounds.center().z);
        const float hx = size.x * 0.65f + 0.15f, hz = size.z * 0.65f + 0.15f;
        const Vec4 col(0, 0, 0, strength);
        const SpriteVertex a{c + Vec3(-hx, 0, -hz), col, {0, 0}}, b{c + Vec3(hx, 0, -hz), col, {1, 0}},
            cc{c + Vec3(hx, 0, hz), col, {1, 1}}, d{c + Vec3(-hx, 0, hz), col, {0, 1}};
        spriteScratch_.insert(spriteScratch_.end(), {a, b, cc, a, cc, d});
    }
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    drawSprites(f, v, spriteScratch_, GL_TRIANGLES, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::drawParticles(const FrameData& f, const ViewPass& v) {
    if (v.particles.empty()) return;
    // Camera-facing quads: the view matrix's rows are the camera's right and up in world axes.
    const Vec3 right(v.view[0][0], v.view[1][0], v.view[2][0]);
    const Vec3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
    std::vector<std::uint32_t> batches(v.particles.begin(), v.particles.end());
    // Far emitters first, so nearer smoke covers farther smoke.
    std::sort(batches.begin(), batches.end(), [&](std::uint32_t a, std::uint32_t b) {
        return glm::distance(f.particles[a].system->bounds().center(), v.position) >
               glm::distance(f.particles[b].system->bounds().center(), v.position);
    });
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    for (bool additive : {false, true}) {
        spriteScratch_.clear();
        for (std::uint32_t b : batches) {
            const ParticleSystem& s = *f.particles[b].system;
            if (s.additive != additive) continue;
            for (const Particle& p : s.particles()) {
                const float half = s.sizeAt(p) * 0.5f;
                const float cs = std::cos(p.spin) * half, sn = std::sin(p.spin) * half;
                const Vec3 r = right * cs + up * sn, u = up * cs - right * sn;
                const Vec4 c = s.colorAt(p);
                const SpriteVertex a{p.position - r - u, c, {0, 0}}, bb{p.position + r - u, c, {1, 0}},
                    cc{p.position + r + u, c, {1, 1}}, d{p.position - r + u, c, {0, 1}};
                spriteScratch_.insert(spriteScratch_.end(), {a, bb, cc, a, cc, d});
            }
        }
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        drawSprites(f, v, spriteScratch_, GL_TRIANGLES, true, additive);
    }
}

void GlBackend::drawSky(const FrameData& f, const ViewPass& v) {
    // On the far plane behind everything drawn so far: only the pixels nothing covers are shaded.
    const Environment& env = f.environment;
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.use();
    const Mat4 inverse = glm::inverse(v.viewProjection);
    glUniformMatrix4fv(sky_["uInverseViewProjection"], 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_["uCameraPosition"], 1, glm::value_ptr(v.position));
    const Vec3 horizon = toLinear(env.fogColor), zenith = toLinear(env.skyColor);
    const Vec3 toSun = -env.sunDirection, sunLight = toLinear(env.sunColor) * env.sunIntensity;
    glUniform3fv(sky_["uHorizon"], 1, glm::value_ptr(horizon));
    glUniform3fv(sky_["uZenith"], 1, glm::value_ptr(zenith));
    glUniform3fv(sky_["uSunDirection"], 1, glm::value_ptr(toSun));
    glUniform3fv(sky_["uSunLight"], 1, glm::value_ptr(sunLight));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    meshBound_ = nullptr;
}

void GlBackend::drawView(const FrameData& f, const ViewPass& v, float scale) {
    const auto px = [scale](float x) { return static_cast<GLint>(std::lround(x * scale)); };
    glViewport(px(v.viewport.x), px(v.viewport.y), std::max(px(v.viewport.width), 1),
               std::max(px(v.viewport.height), 1));
    glScissor(px(v.viewport.x), px(v.viewport.y), std::max(px(v.viewport.width), 1),
              std::max(px(v.viewport.height), 1));
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const Environment& env = f.environment;
    switch (v.clear) {
        case ClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;  // the sky comes after the opaque meshes
        case ClearFlags::SolidColor:
            glClearColor(v.background.x, v.background.y, v.background.z, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the view matrix mirrors z: outward faces wind clockwise on screen

    // Each mesh program gets this view's uniforms when it is first used in it.
    view_ = &v;
    ++viewStamp_;
    meshBound_ = nullptr;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, detailMap_);
    glActiveTexture(GL_TEXTURE0);
    const bool shadows = f.shadow.enabled && sampledMap_;
    viewFeatures_ = (shadows ? kShadows : 0u) | (env.fog ? kFog : 0u);
    if (shadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sampledMap_);
        glActiveTexture(GL_TEXTURE0);
    }

    // Opaque meshes near to far, so hidden pixels fail the depth test before any shading; huge ones
    // (ground, terrain) last for the same reason. Then the sky, then see-through meshes far to near.
    order_.clear();
    for (std::uint32_t i : v.items)
        if (f.items[i].material->blend == BlendMode::Opaque) order_.push_back(i);
    const auto opaqueKey = [&](std::uint32_t i) {
        const Bounds& b = f.items[i].bounds;
        const Vec3 size = b.size();
        return glm::distance(b.center(), v.position) + (size.x * size.z > 2500 ? 1e7f : 0.0f);
    };
    std::sort(order_.begin(), order_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return opaqueKey(a) < opaqueKey(b); });
    const std::size_t opaque = order_.size();
    for (std::uint32_t i : v.items)
        if (f.items[i].material->blend != BlendMode::Opaque) order_.push_back(i);
    std::sort(order_.begin() + static_cast<std::ptrdiff_t>(opaque), order_.end(),
              [&](std::uint32_t a, std::uint32_t b) {
                  return glm::distance(f.items[a].bounds.center(), v.position) >
                         glm::distance(f.items[b].bounds.center(), v.position);
              });

    const auto afterOpaque = [&] {
        if (f.quality.shadows == ShadowQuality::Blob && v.debugLines) drawBlobShadows(f, v);
        if (v.clear == ClearFlags::Skybox) drawSky(f, v);
        meshBound_ = nullptr;
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    };
    instances_.clear();
    batches_.clear();
    gatherBatches(f, order_.data(), order_.data() + opaque, true, false);
    const std::size_t opaqueBatches = batches_.size();
    gatherBatches(f, order_.data() + opaque, order_.data() + order_.size(), false, false);
    uploadInstances();
    const Material* current = nullptr;
    Vec4 currentTint(-1);
    for (std::size_t k = 0; k < batches_.size(); ++k) {
        if (k == opaqueBatches) {
            afterOpaque();
            current = nullptr;
        }
        const DrawItem& item = f.items[batches_[k].item];
        if (item.material != current || item.tint != currentTint) {
            current = item.material;
            currentTint = item.tint;
            setMaterial(*current, item.tint, current->blend == BlendMode::Additive);
            if (k >= opaqueBatches)
                glBlendFunc(GL_SRC_ALPHA,
                            current->blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        if (k < opaqueBatches && drawChunks(batches_[k], v)) {
            current = nullptr;  // its pieces may have left another program bound
            continue;
        }
        drawBatch(batches_[k]);
    }
    if (opaqueBatches == batches_.size()) afterOpaque();

    drawParticles(f, v);

    if (v.debugLines && !f.lines.empty()) {
        spriteScratch_.clear();
        for (const LineVertex& l : f.lines) spriteScratch_.push_back({l.position, l.color, {0, 0}});
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        drawSprites(f, v, spriteScratch_, GL_LINES, false, false);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlBackend::waitForFramesInFlight(int allowed) {
    // Swapping never blocks without a display and software GL queues frames without limit: the game
    // would run far ahead of the picture, its clock reading a fraction of the real frame time while
    // the queue's memory grows.
    while (!inFlight_.empty() && static_cast<int>(inFlight_.size()) >= std::max(allowed, 1)) {
        GLsync fence = inFlight_.front();
        inFlight_.pop_front();
        GLenum r = GL_TIMEOUT_EXPIRED;
        for (int tries = 0; tries < 50 && r == GL_TIMEOUT_EXPIRED; ++tries)
            r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 100'000'000);  // 0.1 s each
        if ((r == GL_TIMEOUT_EXPIRED || r == GL_WAIT_FAILED) && !fenceTimeoutLogged_) {
            fenceTimeoutLogged_ = true;
            log_.warning("RENDER: a frame was not finished after 5 s of waiting; drawing on");
        }
        glDeleteSync(fence);
    }
}

void GlBackend::draw(const FrameData& f) {
    if (f.tuning.framesInFlight > 0) waitForFramesInFlight(f.tuning.framesInFlight);
    drawCalls_ = shadowCasters_ = 0;
    f_ = &f;
    const int w = std::max(window_.width(), 1), h = std::max(window_.height(), 1);
    const float scale = std::clamp(f.quality.resolutionScale, 0.25f, 1.0f) * static_cast<float>(w) /
                        static_cast<float>(std::max(f.width, 1));
    const int sw =
        std::max(static_cast<int>(std::lround(static_cast<float>(w) * f.quality.resolutionScale)), 1);
    const int sh =
        std::max(static_cast<int>(std::lround(static_cast<float>(h) * f.quality.resolutionScale)), 1);
    const int samples = f.quality.msaaSamples;
    const bool offscreenScene = sw != w || sh != h || samples > 0;

    if (f.shadow.enabled) drawShadowMap(f);

    GLuint sceneFbo = 0;
    if (offscreenScene) {
        if (!scene_.ensure(sw, sh, samples, true)) {
            log_.error("RENDER: the scene target of ", sw, "x", sh,
                       " is not available; drawing at full size");
            scene_.release();
        } else {
            sceneFbo = scene_.fbo;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    if (sceneFbo == 0) glDrawBuffer(GL_BACK);
    // Whatever no camera covers is black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sceneFbo ? sw : w, sceneFbo ? sh : h);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float viewScale =
        sceneFbo ? scale : static_cast<float>(w) / static_cast<float>(std::max(f.width, 1));
    for (const ViewPass& v : f.views) drawView(f, v, viewScale);
    glDisable(GL_SCISSOR_TEST);

    if (sceneFbo) {
        GLuint from = scene_.fbo;
        if (samples > 0) {
            // Resolve the samples at the scene's size first; only then may the picture be scaled.
            resolve_.ensure(sw, sh, 0, false);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = resolve_.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          sw == w && sh == h ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    if (f.overlay) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        f.overlay();
        glBindVertexArray(0);
        glUseProgram(0);
    }
    if (!f.screenshotPath.empty()) {
        // Read before the swap: afterwards the back buffer's content is undefined.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        writeScreenshotPng(f.screenshotPath, w, h, std::move(pixels), log_);
    }
    if (const GLenum e = glGetError(); e != GL_NO_ERROR && glErrorsLogged_ < 5) {
        ++glErrorsLogged_;
        log_.error("RENDER: OpenGL error 0x", std::to_string(e), " in this frame");
    }
    window_.swap();
    if (f.tuning.framesInFlight > 0) {
        inFlight_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        // Sent now, with this frame: software GL would otherwise keep the fence for the next frame's
        // work, and waiting for it would wait for that frame too.
        glFlush();
    }
}

}  // namespace

std::unique_ptr<RenderBackend> makeGlBackend(Window& window, const Content* content, Log& log,
                                             std::string& error) {
    auto backend = std::make_unique<GlBackend>(window, content, log);
    if (!backend->init(error)) return nullptr;
    return backend;
}

}  // namespace pavouk
