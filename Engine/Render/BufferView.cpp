/*
 * Turns two console variables into the buffer view for the next main view, falling back to the lit
 * picture for an unknown target, and supplies the shader that shows base colour.
 */
#include "Render/BufferView.h"

#include "Core/ConsoleVariables.h"
#include "Core/Str.h"
#include "Render/Window.h"

#include <set>
#include <string>

namespace
{
TAutoConsoleVariable<std::string>
    CVarBufferTarget("r.BufferVisualizationTarget", std::string("BaseColor"),
                     "The buffer ShowFlag.VisualizeBuffer shows; only BaseColor "
                     "is kept");
TAutoConsoleVariable<int32> CVarVisualizeBuffer("ShowFlag.VisualizeBuffer", 0,
                                                "1 draws the view as the buffer r.BufferVisualizationTarget "
                                                "names, 0 as its lit picture");
} // namespace

BufferView::EBufferView BufferView::GetActive()
{
    if (CVarVisualizeBuffer.GetValueOnGameThread() == 0)
    {
        return EBufferView::None;
    }
    const std::string Target = CVarBufferTarget.GetValueOnGameThread();
    if (Str::EqualsIgnoreCase(Target, "BaseColor"))
    {
        return EBufferView::BaseColor;
    }
    // The set lives for the whole run, so a target polled every frame is reported once. It
    // compares exact text: two spellings differing only in case are reported separately.
    static std::set<std::string> Told;
    if (Told.insert(Target).second)
    {
        UE_LOG(LogRender, Warning,
               "Buffer view: '%s' is not kept here, only BaseColor; drawing the lit picture", Target.c_str());
    }
    return EBufferView::None;
}

const char* BufferView::BaseColorFragment()
{
    // The mix is the sRGB encoding, chosen per channel by step: 0.002 takes the linear part and
    // gives about 0.026, 0.5 takes the power part and gives about 0.735.
    return R"(#version 330 core
in vec2 vUV;
uniform sampler2D SceneColor;
out vec4 OutColor;
void main()
{
    vec3 C = clamp(texture(SceneColor, vUV).rgb, 0.0, 1.0);
    OutColor = vec4(mix(C * 12.92, 1.055 * pow(C, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, C)), 1.0);
}
)";
}
