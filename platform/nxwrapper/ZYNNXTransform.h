#pragma once

// A placement: rotation (3 x 3), translation (3) and scale, as the program's links hold them.
// The 4 x 4 view: Get(r, c) = rotation[c][r] for r, c < 3; Get(r, 3) = translation[r]; Get(3, c) = 0 for
// c < 3; Get(3, 3) = scale. A point x of a child is placed at M * x + translation, where M is the upper
// left 3 x 3 of that view.
class ZYNNXTransform
{
public:
    ZYNNXTransform(); // the identity

    void SetScale(double scale);
    void SetTransform(const double t[3]);
    void SetRotation(const double r[3][3]);
    void GetScale(double& scale) const;
    void GetTransform(double t[3]) const;
    void GetRotation(double r[3][3]) const;

    double Get(int row, int col) const;
    void Set(int row, int col, double value);

    int IsMirror() const;
    int IsIdentity() const;
    // this := this after the inverse of u. 0 on success; non-zero (this unchanged) when u cannot be inverted.
    int Subtract(const ZYNNXTransform& u);
    // Rotation rows 0, 1, 2, then the translation.
    void GetCatiaTrafo(double v[12]) const;
    // The 4 x 4 view as text, 512-byte buffer.
    int GetAsStringC(char* buf) const;
    void Dump(int a, int b, int c) const;

    // The placement of a child placed by child within this: this * child.
    ZYNNXTransform Compose(const ZYNNXTransform& child) const;
    bool Equals(const ZYNNXTransform& other, double tolerance) const;

private:
    double mRotation[3][3];
    double mTranslation[3];
    double mScale;
};
