/*
 * Stands in for a real backend in runs without a window: draw() ignores the frame and only warns
 * about a requested screenshot.
 */
#include "render/null_backend.h"

#include "core/log.h"

namespace pavouk {

namespace {
class NullBackend : public RenderBackend {
public:
    explicit NullBackend(Log& log) : log_(log) {}
    void draw(const FrameData& frame) override {
        if (!frame.screenshotPath.empty())
            log_.warning("RENDER: screenshot \"", frame.screenshotPath,
                         "\" not written: a headless run draws no image");
    }
    [[nodiscard]] bool hasImage() const override { return false; }

private:
    Log& log_;
};
}  // namespace

// The log is kept by reference and must outlive the backend.
std::unique_ptr<RenderBackend> makeNullBackend(Log& log) {
    return std::make_unique<NullBackend>(log);
}

}  // namespace pavouk
