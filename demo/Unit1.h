// The demo's main form: a lit cube with keyboard controls and a spin of its own.
#pragma once

#include "kadrix/Kadrix.h"

class TForm1 : public TKadrix {
public:
    explicit TForm1(forms::TComponent* Owner);
    ~TForm1() override;

    // Published: bound by name from the form description.
    forms::TTimer* Timer1;
    void FormKeyDown(forms::TObject* Sender, forms::WORD& Key, forms::TShiftState Shift);
    void Timer1Timer(forms::TObject* Sender);

    static const forms::TFormClass& Class();

protected:
    void DrawScene() override;

    // The cube's pose within the scene.
    float CubeAngleY = 0;
    float CubeAngleX = 0;
    float CubeX = 0;
    float CubeY = 0;
    float CubeZ = 0;

private:
    void DrawCube(float a);
    void SetupLight1();
    void ChangeAmbientLight(double step);
};

extern TForm1* Form1;
