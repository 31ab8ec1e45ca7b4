// The floor of the latency benchmark: a bare freeglut program that redraws on each
// key press ("keys"), or at 60 frames a second from its idle callback ("pace"). Like
// a program that shows a 2D screen, it draws a 640 x 400 32-bit picture through a
// texture in a window of the runtime's display mode. The window is titled
// "latency-freeglut".
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "palette.h"

namespace {

uint32_t step = 0;
bool pacing = false;
timespec next_frame{};
std::vector<uint32_t> picture(640 * 400);
GLuint texture = 0;

void draw() {
    std::fill(picture.begin(), picture.end(), latency_colour(step));
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 640, 400, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glEnd();
    glutSwapBuffers();
}

void key(unsigned char, int, int) {
    step++;
    glutPostRedisplay();
}

void special(int, int, int) { key(0, 0, 0); }

// Sleeps to the next 1/60 s mark, then shows the next colour.
void idle() {
    next_frame.tv_nsec += 16666667;
    if (next_frame.tv_nsec >= 1000000000) {
        next_frame.tv_nsec -= 1000000000;
        next_frame.tv_sec++;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_frame, nullptr);
    step++;
    glutPostRedisplay();
}

}  // namespace

int main(int argc, char** argv) {
    pacing = argc > 1 && strcmp(argv[1], "pace") == 0;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(640, 400);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("latency-freeglut");
    glutDisplayFunc(draw);
    glutKeyboardFunc(key);
    glutSpecialFunc(special);
    if (pacing) {
        clock_gettime(CLOCK_MONOTONIC, &next_frame);
        glutIdleFunc(idle);
    }
    glutMainLoop();
}
