"""Seed corpora for the fuzz targets, written by the real producers.

    python tests/fuzz/make_seeds.py dxf|gmsh|geometry OUTPUT_DIR

dxf: drawings made by ezdxf with every entity kind the reader flattens (LINE, ARC,
CIRCLE, LWPOLYLINE with bulges, POLYLINE, SPLINE by control or fit points, mirrored
extrusions, layers "0", "A" and "a") and those it reports unread (INSERT, ELLIPSE,
HATCH, SOLID, 3DFACE, MLINE), with a sheet layout, in text and binary form, versions
R12 to R2018, one re-encoded as UTF-16 and one with a legacy code page; plus DXB files
(ezdxf writes none) made item by item.
gmsh: meshes made by gmsh in format 2.2, three- and six-node triangles, with and
without physical tags, reversed orientation; one format-4 and one binary file for the
refusals. geometry: the coordinate streams of a few plain shapes (see geometry_fuzz.cpp).
"""

import io
import math
import os
import struct
import sys
import tempfile


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def write_both_lengths(folder, name, data):
    """The drawing as it is and with one byte after its end, which the reader never
    looks at: the DXF target sends inputs of even and odd length to different imports."""
    write(folder, name, data)
    stem, extension = os.path.splitext(name)
    write(folder, f"{stem}_odd{extension}" if len(data) % 2 == 0 else f"{stem}_even{extension}", data + b"\n")


# ---------------------------------------------------------------- DXF

def dxf_drawings():
    """(name, ezdxf document) pairs."""
    import ezdxf

    for version in ("R12", "R2000", "R2018"):
        doc = ezdxf.new(version)
        doc.header["$INSUNITS"] = 4
        msp = doc.modelspace()
        # Outline of lines and an arc, a circular hole.
        msp.add_line((0, 0), (200, 0))
        msp.add_arc((200, 50), 50, -90, 90)
        msp.add_line((200, 100), (0, 100))
        msp.add_line((0, 100), (0, 0))
        msp.add_circle((50, 50), 20)
        # A second section on layer "A": a closed 2D polyline.
        poly = msp.add_polyline2d([(300, 0), (400, 0), (400, 80), (300, 80)], dxfattribs={"layer": "A"})
        poly.close(True)
        if version != "R12":
            msp.add_lwpolyline([(110, 40, 0), (130, 40, 1), (130, 60, 0), (110, 60, 1)], format="xyb",
                               close=True)
            msp.add_spline_control_frame([(0, 150), (50, 200), (100, 150), (150, 200), (200, 150)])
            spline = msp.add_spline([(0, 300), (60, 330), (120, 300), (60, 270)], dxfattribs={"layer": "A"})
            spline.closed = True
            # Drawn with the extrusion (0, 0, -1): mirrored in x once flattened.
            msp.add_circle((-500, 50), 30, dxfattribs={"extrusion": (0, 0, -1)})
            msp.add_arc((-500, 200), 40, 0, 180, dxfattribs={"extrusion": (0, 0, -1)})
            msp.add_lwpolyline([(-600, 0), (-550, 0), (-550, 40)], dxfattribs={"layer": "A"})
        # A block reference: the reader skips it.
        block = doc.blocks.new("PLATE")
        block.add_line((0, 0), (10, 0))
        msp.add_blockref("PLATE", (1000, 0))
        yield f"every_kind_{version}", doc

    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = 0
    msp = doc.modelspace()
    for k in range(3):  # open lines on two layers to be stitched, with small gaps
        layer = "0" if k % 2 == 0 else "A"
        x = 300.0 * k
        msp.add_line((x, 0), (x + 100, 0), dxfattribs={"layer": layer})
        msp.add_line((x + 100, 0), (x + 100, 50 + 1e-7), dxfattribs={"layer": layer})
        msp.add_line((x + 100, 50), (x, 50), dxfattribs={"layer": layer})
        msp.add_line((x, 50), (x, 0), dxfattribs={"layer": layer})
    yield "stitching_unitless", doc

    # Model space against a sheet layout, entity kinds reported unread, fit-point
    # splines (closed by a repeated point, flagged closed, open with end tangents)
    # and layer names that differ in case only.
    doc = ezdxf.new("R2018")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True, dxfattribs={"layer": "a"})
    ring = [(100 + 30 * math.cos(math.pi * i / 6), 50 + 30 * math.sin(math.pi * i / 6)) for i in range(12)]
    msp.add_spline(fit_points=ring + ring[:1])
    msp.add_spline(fit_points=[(x + 300, y) for x, y in ring], dxfattribs={"layer": "A"}).closed = True
    edge = msp.add_spline(fit_points=[(0, 200), (30, 220), (60, 210), (100, 240)])
    edge.dxf.start_tangent = (0, 1, 0)
    edge.dxf.end_tangent = (1, 0, 0)
    msp.add_ellipse((100, 50), (40, 0), ratio=0.5)
    hatch = msp.add_hatch(dxfattribs={"layer": "A"})
    hatch.paths.add_polyline_path([(0, 0), (10, 0), (10, 10)])
    msp.add_solid([(0, 0), (10, 0), (10, 10)])
    msp.add_3dface([(0, 0), (10, 0), (10, 10)])
    msp.add_mline([(0, 0), (100, 0)])
    sheet = doc.layout("Layout1")
    sheet.add_lwpolyline([(0, 0), (400, 0), (400, 300), (0, 300)], close=True)
    sheet.add_ellipse((380, 20), (5, 0), ratio=0.5)
    yield "model_space_fit_splines", doc

    doc = ezdxf.new("R12")
    doc.header["$DWGCODEPAGE"] = "ANSI_1252"
    doc.header["$INSUNITS"] = 1
    doc.layers.add("Stahlträger")
    doc.modelspace().add_circle((0, 0), 5, dxfattribs={"layer": "Stahlträger"})
    yield "code_page_inches", doc


def dxb_item_stream():
    """A DXB file with every item type the decoder knows, in both number modes."""
    out = bytearray(b"AutoCAD DXB 1.0\r\n\x1a\x00")
    item = lambda t: out.append(t)
    w = lambda *v: out.extend(struct.pack(f"<{len(v)}h", *v))
    i32 = lambda *v: out.extend(struct.pack(f"<{len(v)}i", *v))
    real = lambda *v: out.extend(struct.pack(f"<{len(v)}d", *v))
    item(128), real(0.5)
    item(129), out.extend(b"WALLS\x00")
    item(136), w(3)
    item(1), w(0, 0, 80, 0)
    item(130), w(80, 60)
    item(130), w(0, 60)
    item(130), w(0, 0)
    item(21), w(0, 0, 0, 10, 10, 0)
    item(137), w(20, 0, 0)
    item(8), w(40, 30, 10), i32(0, 180000000)
    item(2), w(5, 5)
    item(132), w(0, 0)
    item(9), w(0, 0, 1, 0, 1, 1, 0, 1)
    item(11), w(0, 0, 1, 0, 1, 1, 0, 1)
    item(131), w(1, 2, 3, 4)
    item(22), w(0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0)
    item(19), w(1)
    item(133), i32(65536)
    item(20), w(0, 0)
    item(134), w(1, 1)
    item(20), w(20, 0)
    item(20), w(20, 20)
    item(17)
    item(129), out.extend(b"A\x00")
    item(135), w(1)
    item(3), real(100.0, 100.0, 25.0)
    item(8), real(0.0, 0.0, 50.0, -45.0, 45.0)
    item(19), w(1)
    item(20), real(200.0, 0.0)
    item(133), real(0.5)
    item(20), real(260.0, 0.0)
    item(20), real(260.0, 60.0)
    item(20), real(200.0, 60.0)
    item(17)
    item(19), w(0)
    item(20), real(300.0, 0.0)
    item(20), real(330.0, 10.0)
    item(0)
    return bytes(out)


def dxf_seeds(folder):
    for name, doc in dxf_drawings():
        text = io.StringIO()
        doc.write(text)
        encoded = text.getvalue().encode(doc.output_encoding, errors="dxfreplace")
        write_both_lengths(folder, f"{name}.dxf", encoded)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "binary.dxf")
            doc.saveas(path, fmt="bin")
            with open(path, "rb") as f:
                write_both_lengths(folder, f"{name}_binary.dxf", f.read())
        if name == "every_kind_R2018":
            # Whole UTF-16 text has an even length: the single-region import only.
            write(folder, f"{name}_utf16.dxf", text.getvalue().encode("utf-16"))
    write_both_lengths(folder, "every_item.dxb", dxb_item_stream())


# ---------------------------------------------------------------- Gmsh

def gmsh_seeds(folder):
    import gmsh

    gmsh.initialize(readConfigFiles=False, interruptible=False)
    try:
        gmsh.option.setNumber("General.Terminal", 0)
        gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)

        def save(name, version=2.2, binary=0):
            gmsh.option.setNumber("Mesh.MshFileVersion", version)
            gmsh.option.setNumber("Mesh.Binary", binary)
            with tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, "mesh.msh")
                gmsh.write(path)
                with open(path, "rb") as f:
                    write(folder, f"{name}.msh", f.read())

        # Three squares side by side, outer two in physical group 7, middle in 3.
        gmsh.model.add("strip")
        occ = gmsh.model.occ
        squares = [occ.addRectangle(x, 0, 0, 10, 10) for x in (0, 10, 20)]
        occ.removeAllDuplicates()
        occ.synchronize()
        gmsh.model.addPhysicalGroup(2, [squares[0], squares[2]], 7)
        gmsh.model.addPhysicalGroup(2, [squares[1]], 3)
        gmsh.option.setNumber("Mesh.MeshSizeMax", 5.0)
        gmsh.model.mesh.generate(2)
        save("tags_t3")
        gmsh.model.mesh.setOrder(2)
        save("tags_t6")
        gmsh.model.mesh.reverse()
        save("tags_t6_clockwise")
        save("tags_t6_v4", version=4.1)
        save("tags_t6_binary", binary=1)

        # A disk with a hole, no physical groups (every element written, tag 0).
        gmsh.model.add("ring")
        occ = gmsh.model.occ
        occ.cut([(2, occ.addDisk(0, 0, 0, 20, 20))], [(2, occ.addDisk(0, 0, 0, 8, 8))])
        occ.synchronize()
        gmsh.option.setNumber("Mesh.MeshSizeMax", 6.0)
        gmsh.model.mesh.generate(2)
        save("ring_t3")
        gmsh.model.mesh.setOrder(2)
        save("ring_t6")
    finally:
        gmsh.finalize()


# ---------------------------------------------------------------- Geometry

def geometry_seeds(folder):
    """Streams of the geometry target: an operation byte, then contours of tagged
    values (tag 0: a signed byte as a whole number; tag 5: a raw double)."""

    def small(value):
        return bytes([0, value & 0xFF])

    def raw(value):
        return bytes([5]) + struct.pack("<d", value)

    def contour(points, encode):
        return bytes([len(points) - 3]) + b"".join(encode(x) + encode(y) for x, y in points)

    square = [(0, 0), (10, 0), (10, 10), (0, 10)]
    inner = [(2, 2), (2, 8), (8, 8), (8, 2)]
    shifted = [(5, 5), (15, 5), (15, 15), (5, 15)]
    triangle = [(0, 0), (12, 0), (6, 9)]
    circle = [(50 + 20 * math.cos(t / 16 * math.tau), 20 * math.sin(t / 16 * math.tau)) for t in range(16)]
    for operation in range(8):
        for name, first, second in (("hole", [square, inner], [shifted]),
                                    ("triangle", [triangle], [square]),
                                    ("circle", [circle, square], [triangle])):
            encode = raw if name == "circle" else small
            data = bytes([operation, len(first), len(second)])
            data += b"".join(contour(c, encode) for c in first + second)
            data += raw(1.5) + bytes([16])
            write(folder, f"{name}_{operation}.bin", data)


def main():
    target, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    {"dxf": dxf_seeds, "gmsh": gmsh_seeds, "geometry": geometry_seeds}[target](folder)


if __name__ == "__main__":
    main()
