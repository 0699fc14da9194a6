import Qt3D.Extras 2.15

// The material every painted solid and text gets; the colour goes in the ambient term.
DiffuseSpecularMaterial {
    specular: "white"
    shininess: 4
}
