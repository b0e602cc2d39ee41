// 3D drawing read back from a headless device: hidden-surface removal, culling, flat and smooth
// shading, lights, fog, the transform stack, and models drawn, recoloured, saved and loaded.
#include "Graphics_Test.h"
#include "Test_Support.h"

#include "graphics/GR_3D.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// A triangle list covering the whole area at depth z, in the given colour, wound as the screen sees it
// clockwise (cw) or counter-clockwise.
std::string Cover(double z, const char* color, bool cw = true) {
    std::string zs = std::to_string(z);
    auto v = [&](const char* x, const char* y) {
        return std::string("d3d_vertex_color(") + x + ", " + y + ", " + zs + ", " + color + ", 1);";
    };
    return "d3d_primitive_begin(pr_trianglelist);" +
           (cw ? v("-10", "-10") + v("200", "-10") + v("-10", "200")
               : v("-10", "-10") + v("-10", "200") + v("200", "-10")) +
           "d3d_primitive_end();";
}

TEST_F(DrawTest, HiddenSurfacesAndCulling) {
    // Without hidden-surface removal the last drawn wins; with it the nearer one.
    Run("d3d_start(); d3d_set_perspective(false); d3d_set_hidden(false);" + Cover(-10, "c_blue") +
        Cover(10, "c_red"));
    EXPECT_EQ(Pixel(5, 5), kRed);
    Run("draw_clear(c_black); d3d_set_hidden(true);" + Cover(-10, "c_blue") + Cover(10, "c_red"));
    EXPECT_EQ(Pixel(5, 5), kBlue);
    // Culling leaves out what runs counter-clockwise on the screen.
    Run("d3d_set_hidden(false); d3d_set_culling(true); draw_clear(c_black);" + Cover(0, "c_red", false));
    EXPECT_EQ(Pixel(5, 5), 0u);
    Run(Cover(0, "c_blue", true));
    EXPECT_EQ(Pixel(5, 5), kBlue);
    Run("d3d_set_culling(false); d3d_end()");
}

TEST_F(DrawTest, LightsShadingAndFog) {
    // A white surface facing the viewer (who looks along +z) lit by a red light shining along +z and a
    // green ambient light.
    const std::string tri = "d3d_primitive_begin(pr_trianglelist);"
                            "d3d_vertex_normal_color(-10, -10, 0, 0, 0, -1, c_white, 1);"
                            "d3d_vertex_normal_color(200, -10, 0, 0, 0, -1, c_white, 1);"
                            "d3d_vertex_normal_color(-10, 200, 0, 0, 0, -1, c_white, 1);"
                            "d3d_primitive_end();";
    Run("d3d_start(); d3d_set_perspective(false); d3d_set_lighting(true);"
        "d3d_light_define_direction(0, 0, 0, 1, c_red); d3d_light_enable(0, true);" +
        tri);
    EXPECT_EQ(Pixel(5, 5), kRed);
    Run("d3d_light_define_ambient(make_color_rgb(0, 255, 0));" + tri);
    EXPECT_EQ(Pixel(5, 5), 0xFFFF00u);
    // A light from behind adds nothing; bad indices are refused.
    Run("d3d_light_define_ambient(c_black); d3d_light_define_direction(0, 0, 0, -1, c_red);" + tri);
    EXPECT_EQ(Pixel(5, 5), 0u);
    Run("d3d_light_define_direction(8, 0, 0, 1, c_red); d3d_light_enable(-1, true); d3d_set_lighting(false)");
    // Flat shading takes each triangle's first vertex.
    const std::string mixed =
        "d3d_primitive_begin(pr_trianglelist);"
        "d3d_vertex_color(-10, -10, 0, c_red, 1); d3d_vertex_color(200, -10, 0, c_blue, 1);"
        "d3d_vertex_color(-10, 200, 0, c_blue, 1); d3d_primitive_end();";
    Run("d3d_set_shading(false);" + mixed);
    EXPECT_EQ(Pixel(20, 20), kRed);
    Run("d3d_set_shading(true);" + mixed);
    EXPECT_NE(Pixel(20, 20), kRed);
    // Fog by the distance along the view: the eye is 16000 before the plane z = 0.
    Run("d3d_set_hidden(false); d3d_set_fog(true, c_lime, 16000, 16010);" + Cover(-100, "c_red"));
    EXPECT_EQ(Pixel(5, 5), kRed);
    Run(Cover(100, "c_red"));
    EXPECT_EQ(Pixel(5, 5), 0x00FF00u);
    Run("d3d_set_fog(false, 0, 0, 0); d3d_end()");
}

TEST_F(DrawTest, TransformsAndTheirStack) {
    int32_t pushed = 0;
    while (Value("d3d_transform_stack_push()") == 1 && pushed < 2000) ++pushed;
    EXPECT_EQ(pushed, kTransformStackSize);
    EXPECT_EQ(Value("d3d_transform_stack_empty()"), 0);
    Run("d3d_transform_stack_clear()");
    EXPECT_EQ(Value("d3d_transform_stack_pop() + d3d_transform_stack_top() + d3d_transform_stack_discard()"),
              0);
    // The world transform moves 2D drawing too: a point at (2, 3) drawn through a translation by (10, 5).
    Run("d3d_transform_set_translation(10, 5, 0); draw_set_color(c_red); draw_point(2, 3); "
        "d3d_transform_set_identity()");
    EXPECT_EQ(Pixel(12, 8), kRed);
    // A quarter turn about z takes (10, 0) to (0, -10) on the y-down screen: counter-clockwise.
    Run("d3d_transform_set_rotation_z(90); d3d_transform_add_translation(20, 20, 0); draw_point(10, 0);"
        "d3d_transform_set_rotation_axis(0, 0, 0, 45); draw_point(1, 1); d3d_transform_set_identity()");
    EXPECT_EQ(Pixel(20, 10), kRed);
    EXPECT_EQ(Pixel(21, 19), kRed); // a zero axis left the transform alone
    // Depth: clamped in 3D mode, 0 outside it.
    Run("d3d_set_depth(20000)");
    EXPECT_EQ(Draw_State().depth, 0);
    Run("d3d_start(); d3d_set_depth(20000)");
    EXPECT_EQ(Draw_State().depth, 16000);
    Run("d3d_end()");
}

TEST_F(DrawTest, ModelsRecolourSaveAndLoad) {
    Run("m = d3d_model_create(); d3d_model_primitive_begin(m, pr_trianglelist);"
        "d3d_model_vertex(m, 0, 0, 0); d3d_model_vertex(m, 30, 0, 0); d3d_model_vertex(m, 0, 30, 0);"
        "d3d_model_vertex_color(m, 40, 0, 0, c_lime, 1); d3d_model_vertex_color(m, 60, 0, 0, c_lime, 1);"
        "d3d_model_vertex_color(m, 40, 20, 0, c_lime, 1); d3d_model_primitive_end(m)");
    Run("draw_set_color(c_red); d3d_model_draw(m, 0, 0, 0, -1)");
    EXPECT_EQ(Pixel(2, 2), kRed);
    Run("draw_set_color(c_blue); d3d_model_draw(m, 0, 0, 0, -1)");
    EXPECT_EQ(Pixel(2, 2), kBlue);
    EXPECT_EQ(Pixel(42, 2), 0x00FF00u); // given its own colour: never recoloured
    Run("d3d_model_draw(m, 0, 10, 0, -1)");
    EXPECT_EQ(Pixel(2, 12), kBlue);

    zvtest::TempDir dir;
    const std::string file = (dir / "m.txt").string();
    Run("d3d_model_block(m, 1.23456, -2, 0, 4, 5, 6, 1, 1); d3d_model_save(m, \"" + file + "\")");
    std::ifstream in(file);
    std::string first, second, line;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "100");
    EXPECT_EQ(second, "9");
    for (int i = 0; i < 9; ++i) std::getline(in, line);
    EXPECT_EQ(line, "10 1.2346 -2.0000 0.0000 4.0000 5.0000 6.0000 1.0000 1.0000 0.0000 0.0000");
    Run("n = d3d_model_create(); ok = d3d_model_load(n, \"" + file + "\")");
    EXPECT_EQ(Value("ok"), 1);
    const auto* entries = GR3D_ModelEntries(int32_t(Value("n")));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 9u);
    EXPECT_EQ((*entries)[8].kind, 10);
    EXPECT_DOUBLE_EQ((*entries)[8].arg[0], 1.2346);

    // Files that do not read leave the model empty.
    std::vector<RModelEntry> e;
    const char* bad[] = {"",
                         "101\n0\n",
                         "100\n-1\n",
                         "100\n2\n1 0 0 0 0 0 0 0 0 0 0\n",
                         "100\n99999999999\n",
                         "100\n1\n2 1 2 3 4 5 6 7 8 9 nan\n",
                         "100\n1\n2.5 0 0 0 0 0 0 0 0 0 0\n"};
    for (const char* text : bad) {
        EXPECT_FALSE(GR3D_ModelParse(text, e)) << text;
        EXPECT_TRUE(e.empty());
    }
    EXPECT_TRUE(GR3D_ModelParse("100\n1\n99 1 2 3 4 5 6 7 8 9 10\n", e)); // unknown kinds stay
}

} // namespace
