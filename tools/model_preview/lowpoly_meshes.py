#!/usr/bin/env python3
"""Writes the low-polygon sphere and cylinder meshes the scene's models use.

Qt's built-in #Sphere and #Cylinder carry thousands of triangles; drawn by a software
rasteriser, a few dozen of them cost more than the rest of the town. These stand-ins have the
same size and placement as the built-ins (100 units across, centred on the origin, the
cylinder's axis along Y) with a few hundred triangles, which is plenty at the sizes they are
seen at.

The script writes Wavefront OBJ files and turns them into Qt's .mesh format with Qt's balsam
tool (Debian package qt6-quick3d-dev-tools):

    tools/model_preview/lowpoly_meshes.py src/shell/qml/models/meshes

The .mesh files it leaves there are committed; run it again only to change the meshes.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

BALSAM = "/usr/lib/qt6/bin/balsam"


def sphere(segments=16, rings=10, radius=50.0):
    v, vt, vn, faces = [], [], [], []
    for r in range(rings + 1):
        phi = math.pi * r / rings          # 0 at the top
        for s in range(segments + 1):
            theta = 2 * math.pi * s / segments
            n = (math.sin(phi) * math.cos(theta), math.cos(phi), -math.sin(phi) * math.sin(theta))
            v.append(tuple(radius * c for c in n))
            vn.append(n)
            vt.append((s / segments, 1 - r / rings))
    row = segments + 1
    for r in range(rings):
        for s in range(segments):
            a, b = r * row + s, r * row + s + 1
            c, d = (r + 1) * row + s, (r + 1) * row + s + 1
            if r > 0:
                faces.append((a, c, b))
            if r < rings - 1:
                faces.append((b, c, d))
    return v, vt, vn, faces


def cylinder(segments=14, radius=50.0, half=50.0):
    v, vt, vn, faces = [], [], [], []
    # Side: a seam column repeated so the texture wraps once round.
    for s in range(segments + 1):
        theta = 2 * math.pi * s / segments
        n = (math.cos(theta), 0.0, -math.sin(theta))
        for y, t in ((half, 1.0), (-half, 0.0)):
            v.append((radius * n[0], y, radius * n[2]))
            vn.append(n)
            vt.append((s / segments, t))
    for s in range(segments):
        top, bottom = 2 * s, 2 * s + 1
        top2, bottom2 = 2 * s + 2, 2 * s + 3
        faces.append((top, bottom, top2))
        faces.append((top2, bottom, bottom2))
    # Caps with flat normals.
    for y, ny in ((half, 1.0), (-half, -1.0)):
        centre = len(v)
        v.append((0.0, y, 0.0))
        vn.append((0.0, ny, 0.0))
        vt.append((0.5, 0.5))
        first = len(v)
        for s in range(segments):
            theta = 2 * math.pi * s / segments
            x, z = math.cos(theta), -math.sin(theta)
            v.append((radius * x, y, radius * z))
            vn.append((0.0, ny, 0.0))
            vt.append((0.5 + 0.5 * x, 0.5 - 0.5 * z))
        for s in range(segments):
            a, b = first + s, first + (s + 1) % segments
            faces.append((centre, a, b) if ny > 0 else (centre, b, a))
    return v, vt, vn, faces


def write_obj(path, mesh):
    v, vt, vn, faces = mesh
    with open(path, "w") as f:
        for p in v:
            f.write("v %.5f %.5f %.5f\n" % p)
        for t in vt:
            f.write("vt %.5f %.5f\n" % t)
        for n in vn:
            f.write("vn %.5f %.5f %.5f\n" % n)
        for a, b, c in faces:
            f.write("f %d/%d/%d %d/%d/%d %d/%d/%d\n" % (a + 1, a + 1, a + 1, b + 1, b + 1, b + 1,
                                                      c + 1, c + 1, c + 1))


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "meshes")
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for name, mesh in (("sphere", sphere()), ("cylinder", cylinder())):
        with tempfile.TemporaryDirectory() as tmp:
            obj = os.path.join(tmp, name + ".obj")
            write_obj(obj, mesh)
            subprocess.run([BALSAM, "--disable-generateSmoothNormals", "-o", tmp, obj],
                           check=True, env=env, stdout=subprocess.DEVNULL)
            produced = [os.path.join(root, f) for root, _, files in os.walk(tmp)
                        for f in files if f.endswith(".mesh")]
            if len(produced) != 1:
                sys.exit("balsam made %d meshes for %s" % (len(produced), name))
            shutil.copyfile(produced[0], os.path.join(out, name + ".mesh"))
        print("%s: %d triangles" % (os.path.join(out, name + ".mesh"), len(mesh[3])))


if __name__ == "__main__":
    main()
