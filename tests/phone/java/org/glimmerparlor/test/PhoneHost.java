package org.glimmerparlor.test;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import javax.imageio.ImageIO;
import org.glimmerparlor.app.AppActivity;
import org.glimmerparlor.app.GameLib;

/**
 * The game hosted as a phone hosts it, on the JDK: the game library loaded by a Java class, started
 * from the main thread, then driven from a render thread of its own on which an EGL context is
 * current, exactly as GLSurfaceView's renderer drives it (surface created, surface changed, a
 * frame at a time; touches, the back key, pause and resume in between).
 *
 * <p>It plays a runner script (the same file the headless runner played to make the screenshots
 * it compares with): wait, down/move/up of one finger, tap X Y, drag, key back, background,
 * foreground, host resetViewScale R (called from a thread of its own, as an ad network calls
 * back), host saveShareCallback, screenshot FILE (the frame read back and compared with the
 * runner's FILE within the tolerance per channel; it is written beside as FILE's name in the
 * output folder). Lines starting "#!" are for this host only (the runner reads them as comments):
 * "#! calls A B ..." demands the host calls the reference host recorded since the last such line,
 * "#! new-context" destroys the context and makes a new one, as a phone does after the
 * background. Between background and foreground every frame must find the game's time standing
 * and its music paused; the foreground's frame must find both going on.
 *
 * <p>Usage: PhoneHost GAME_LIBRARY HELPER_LIBRARY ASSETS DATA_FOLDER SCRIPT RUNNER_SHOTS OUT_FOLDER
 * Exit status 0 when every check held, 1 otherwise, 2 on bad usage.
 */
public final class PhoneHost {
    private static final int WIDTH = 768;
    private static final int HEIGHT = 1024;
    private static final double FRAME = 1.0 / 60.0;
    private static final int TOLERANCE = 3;
    private static final long SEED = 1;

    private final File runnerShots;
    private final File out;
    private final List<String> failures = new ArrayList<>();
    private final Map<Integer, float[]> fingers = new HashMap<>();
    private long surface;
    private boolean background;
    private double frozenAt;
    private int worstDifference;
    private BufferedImage lastShot;
    private BufferedImage renewedAfter;  // the last frame read before the context was made anew

    private PhoneHost(File runnerShots, File out) {
        this.runnerShots = runnerShots;
        this.out = out;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 7) {
            System.err.println("usage: PhoneHost GAME_LIBRARY HELPER_LIBRARY ASSETS DATA_FOLDER SCRIPT RUNNER_SHOTS OUT_FOLDER");
            System.exit(2);
        }
        GameLib.load(args[0]);
        TestSurface.load(args[1]);
        List<String> script = Files.readAllLines(new File(args[4]).toPath(), StandardCharsets.UTF_8);
        PhoneHost host = new PhoneHost(new File(args[5]), new File(args[6]));
        host.out.mkdirs();

        // The host chooses its GL configuration from what start returns, before any context.
        int[] attrs = GameLib.start(args[2], args[3], SEED);
        host.check(attrs != null && Arrays.equals(attrs, new int[] {8, 8, 8, 8, 24, 8}),
                "start returned the GL attributes 8, 8, 8, 8, 24, 8: " + Arrays.toString(attrs));
        host.check(Arrays.equals(GameLib.start(args[2], args[3], SEED), attrs), "a second start returns them again");

        Thread glThread = new Thread(() -> host.play(script), "GLThread");
        final Throwable[] died = new Throwable[1];
        glThread.setUncaughtExceptionHandler((t, e) -> died[0] = e);
        glThread.start();
        glThread.join();
        if (died[0] != null) {
            died[0].printStackTrace();
            host.failures.add("the GL thread died: " + died[0]);
        }
        System.out.println("largest difference from the runner's screenshots: " + host.worstDifference + "/255");
        for (String f : host.failures) System.out.println("FAILED: " + f);
        System.out.println(host.failures.isEmpty() ? "every check held" : host.failures.size() + " checks failed");
        System.exit(host.failures.isEmpty() ? 0 : 1);
    }

    private void check(boolean held, String what) {
        if (!held) failures.add(what);
    }

    private void newSurface() {
        surface = TestSurface.create(WIDTH, HEIGHT);
        if (surface == 0) throw new IllegalStateException("no EGL context");
        GameLib.surfaceCreated();
        GameLib.surfaceChanged(WIDTH, HEIGHT);
    }

    private void play(List<String> script) {
        // Before any surface, calls are ignored (logged), never a crash.
        GameLib.drawFrame(FRAME);
        GameLib.touches(GameLib.ACTION_DOWN, 0, new int[] {0}, new float[] {1}, new float[] {1});
        check(TestSurface.gameTime() == 0, "nothing ran before the surface");
        newSurface();
        int lineNumber = 0;
        List<String> lines = new ArrayList<>(script);
        for (int i = 0; i < lines.size(); ++i) {
            lineNumber = i + 1;
            String line = lines.get(i).strip();
            if (line.startsWith("#!")) {
                directive(line.substring(2).strip(), lineNumber);
                continue;
            }
            int comment = line.indexOf(" #");
            if (line.startsWith("#")) continue;
            if (comment >= 0) line = line.substring(0, comment).strip();
            if (line.isEmpty()) continue;
            if (line.startsWith("+ ")) line = line.substring(2).strip();
            // A command shares its frame with the "+" lines after it.
            boolean nextJoins = i + 1 < lines.size() && lines.get(i + 1).strip().startsWith("+ ");
            command(line, !nextJoins, lineNumber);
        }
        TestSurface.destroy(surface);
    }

    private void directive(String text, int lineNumber) {
        String[] words = text.split("\\s+");
        if (words[0].equals("calls")) {
            List<String> expected = Arrays.asList(words).subList(1, words.length);
            List<String> got = Arrays.asList(AppActivity.takeCalls());
            check(got.equals(expected), "line " + lineNumber + ": host calls " + got + ", expected " + expected);
        } else if (words[0].equals("new-context")) {
            // As after the background on a phone: the old context is gone, a new one comes.
            TestSurface.destroy(surface);
            newSurface();
            renewedAfter = lastShot;
        } else {
            throw new IllegalArgumentException("line " + lineNumber + ": unknown directive " + text);
        }
    }

    private void frame() {
        GameLib.drawFrame(FRAME);
        if (background) {
            check(TestSurface.gameTime() == frozenAt, "the game's time stands in the background");
            check(TestSurface.musicPaused(), "the music is paused in the background");
        }
    }

    private void frames(long n) {
        for (long k = 0; k < n; ++k) frame();
    }

    private void touch(int finger, float x, float y, boolean down, boolean up) {
        int action;
        if (down) {
            action = fingers.isEmpty() ? GameLib.ACTION_DOWN : GameLib.ACTION_POINTER_DOWN;
            fingers.put(finger, new float[] {x, y});
        } else {
            fingers.put(finger, new float[] {x, y});
            action = up ? (fingers.size() == 1 ? GameLib.ACTION_UP : GameLib.ACTION_POINTER_UP) : GameLib.ACTION_MOVE;
        }
        int n = fingers.size(), index = 0, k = 0;
        int[] ids = new int[n];
        float[] xs = new float[n], ys = new float[n];
        for (Map.Entry<Integer, float[]> e : fingers.entrySet()) {
            if (e.getKey() == finger) index = k;
            ids[k] = e.getKey();
            xs[k] = e.getValue()[0];
            ys[k] = e.getValue()[1];
            ++k;
        }
        GameLib.touches(action, index, ids, xs, ys);
        if (up) fingers.remove(finger);
    }

    // A coordinate as the runner reads it: a double, then a float.
    private static float coord(String text) {
        return (float) Double.parseDouble(text);
    }

    private static long framesOf(String seconds) {
        return Math.round(Double.parseDouble(seconds) * 60.0);
    }

    private void command(String line, boolean runFrame, int lineNumber) {
        String[] w = line.split("\\s+");
        switch (w[0]) {
            case "wait" -> frames(framesOf(w[1]));
            case "down", "move", "up" -> {
                touch(Integer.parseInt(w[1]), coord(w[2]), coord(w[3]), w[0].equals("down"),
                        w[0].equals("up"));
                if (runFrame) frame();
            }
            case "tap" -> {
                float x = coord(w[1]), y = coord(w[2]);
                touch(0, x, y, true, false);
                frame();
                touch(0, x, y, false, true);
                frame();
            }
            case "drag" -> {
                float x1 = coord(w[1]), y1 = coord(w[2]);
                float x2 = coord(w[3]), y2 = coord(w[4]);
                long n = framesOf(w[5]);
                touch(0, x1, y1, true, false);
                frame();
                for (long k = 1; k <= n; ++k) {
                    double f = (double) k / (double) n;
                    touch(0, (float) (x1 + (x2 - x1) * f), (float) (y1 + (y2 - y1) * f), false, false);
                    frame();
                }
                touch(0, x2, y2, false, true);
                frame();
            }
            case "key" -> {
                GameLib.backKey();
                if (runFrame) frame();
            }
            case "background" -> {
                GameLib.pause();
                if (runFrame) frame();
                background = true;
                frozenAt = TestSurface.gameTime();
                check(TestSurface.musicPaused(), "line " + lineNumber + ": the music paused with the background");
            }
            case "foreground" -> {
                background = false;
                GameLib.resume();
                if (runFrame) frame();
                check(TestSurface.gameTime() > frozenAt, "line " + lineNumber + ": the game's time goes on again");
                check(!TestSurface.musicPaused(), "line " + lineNumber + ": the music resumed with the foreground");
            }
            case "host" -> host(w, runFrame, lineNumber);
            case "screenshot" -> {
                screenshot(line.substring("screenshot".length()).strip(), lineNumber);
                if (runFrame) frame();  // as every command but wait, tap and drag, it runs a frame
            }
            default -> throw new IllegalArgumentException("line " + lineNumber + ": cannot play " + line);
        }
    }

    // The host's callbacks come from a thread of their own, as an ad network's do; the game
    // applies them with its next frame.
    private void host(String[] w, boolean runFrame, int lineNumber) {
        float before = TestSurface.viewScaleRatio();
        Thread caller = new Thread(() -> {
            if (w[1].equals("resetViewScale")) new AppActivity().resetViewScale(Float.parseFloat(w[2]));
            else new AppActivity().saveShareCallback();
        }, "ad network");
        caller.start();
        try {
            caller.join();
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
        check(TestSurface.viewScaleRatio() == before, "line " + lineNumber + ": nothing applied before the next frame");
        if (runFrame) frame();
        if (w[1].equals("resetViewScale"))
            check(TestSurface.viewScaleRatio() == Float.parseFloat(w[2]), "line " + lineNumber + ": the ratio applied with the frame");
    }

    private static int largestDifference(BufferedImage a, BufferedImage b) {
        int worst = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                int p = a.getRGB(x, y), q = b.getRGB(x, y);
                for (int shift = 0; shift <= 16; shift += 8)
                    worst = Math.max(worst, Math.abs((p >> shift & 0xff) - (q >> shift & 0xff)));
            }
        }
        return worst;
    }

    private void screenshot(String file, int lineNumber) {
        byte[] rgba = TestSurface.readPixels(WIDTH, HEIGHT);
        String name = new File(file).getName();
        BufferedImage mine = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                int i = (y * WIDTH + x) * 4;
                mine.setRGB(x, y, (rgba[i] & 0xff) << 16 | (rgba[i + 1] & 0xff) << 8 | (rgba[i + 2] & 0xff));
            }
        }
        try {
            ImageIO.write(mine, "png", new File(out, name));
            BufferedImage runner = ImageIO.read(new File(runnerShots, name));
            if (runner == null || runner.getWidth() != WIDTH || runner.getHeight() != HEIGHT) {
                failures.add("line " + lineNumber + ": the runner's " + name + " is missing or of another size");
                return;
            }
            int worst = largestDifference(mine, runner);
            System.out.println(name + ": largest difference from the runner's " + worst + "/255");
            if (renewedAfter != null) {
                // Paused while the context was lost, the game shows the very same picture again.
                int again = largestDifference(mine, renewedAfter);
                System.out.println(name + ": largest difference from the frame before the new context " + again + "/255");
                check(again == 0, "line " + lineNumber + ": the new context shows the same picture again (" + again + "/255)");
                renewedAfter = null;
            }
            lastShot = mine;
            worstDifference = Math.max(worstDifference, worst);
            check(worst <= TOLERANCE, "line " + lineNumber + ": " + name + " differs from the runner's by " + worst + "/255");
        } catch (IOException e) {
            failures.add("line " + lineNumber + ": " + e);
        }
    }
}
