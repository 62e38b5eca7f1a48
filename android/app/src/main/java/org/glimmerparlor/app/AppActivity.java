package org.glimmerparlor.app;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.DialogInterface;
import android.content.Intent;
import android.net.Uri;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.util.Log;
import android.view.MotionEvent;
import android.view.View;
import android.view.Window;
import android.view.WindowManager;

import java.util.Random;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The app's one activity: a full-screen GLSurfaceView whose renderer runs the game library
 * through {@link GameLib}, and the host methods the library calls.
 *
 * <p>Threads: the GLSurfaceView's render thread is the game's thread. Touches, the back key,
 * pause and resume arrive on the UI thread and are posted to it with {@code queueEvent}. The
 * library calls the static host methods on that thread; each hands its work to the UI thread of
 * the activity on screen.
 */
public class AppActivity extends Activity {
    private static final String TAG = "GlimmerParlor";

    /** The activity on screen, set in onCreate and cleared in onDestroy; read from the GL thread. */
    private static volatile AppActivity current;

    private static final Random random = new Random();

    private GLSurfaceView view;
    private GameRenderer renderer;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        requestWindowFeature(Window.FEATURE_NO_TITLE);
        getWindow().setFlags(WindowManager.LayoutParams.FLAG_FULLSCREEN,
                WindowManager.LayoutParams.FLAG_FULLSCREEN);
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        current = this;

        System.loadLibrary("glimmerparlor");
        final int[] attributes = GameLib.start(getAssets(), getFilesDir().getPath(), GameLib.NO_SEED);

        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setEGLConfigChooser(attributes[GameLib.RED_BITS], attributes[GameLib.GREEN_BITS],
                attributes[GameLib.BLUE_BITS], attributes[GameLib.ALPHA_BITS],
                attributes[GameLib.DEPTH_BITS], attributes[GameLib.STENCIL_BITS]);
        // Keeps the context (and the pictures on it) over a pause where the device can; where it
        // cannot, surfaceCreated comes again and the game puts its pictures back.
        view.setPreserveEGLContextOnPause(true);
        renderer = new GameRenderer();
        view.setRenderer(renderer);
        setContentView(view);
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    @Override
    protected void onPause() {
        // Queued events still run on a paused GL thread: the game stops its time and music first.
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                GameLib.pause();
            }
        });
        view.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                // The time in the background is no frame time.
                renderer.restartClock();
                GameLib.resume();
            }
        });
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        // Full screen without the system bars; a swipe from the edge shows them for a moment.
        if (hasFocus) {
            getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                    | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN
                    | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_FULLSCREEN
                    | View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY);
        }
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        switch (action) {
            case GameLib.ACTION_DOWN:
            case GameLib.ACTION_UP:
            case GameLib.ACTION_MOVE:
            case GameLib.ACTION_CANCEL:
            case GameLib.ACTION_POINTER_DOWN:
            case GameLib.ACTION_POINTER_UP:
                break;
            default:
                return super.onTouchEvent(event);  // hover, scroll and the like: not for the game
        }
        final int actionIndex = event.getActionIndex();
        final int count = event.getPointerCount();
        final int[] ids = new int[count];
        final float[] xs = new float[count];
        final float[] ys = new float[count];
        for (int i = 0; i < count; i++) {
            ids[i] = event.getPointerId(i);
            xs[i] = event.getX(i);
            ys[i] = event.getY(i);
        }
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                GameLib.touches(action, actionIndex, ids, xs, ys);
            }
        });
        return true;
    }

    @Override
    public void onBackPressed() {
        // The game decides what the back key does (the title screen asks through showExitPop).
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                GameLib.backKey();
            }
        });
    }

    /** Runs the game's frames: the three GLSurfaceView callbacks, on the GL thread. */
    private static final class GameRenderer implements GLSurfaceView.Renderer {
        private static final double FIRST_FRAME_SECONDS = 1.0 / 60.0;
        private long lastFrameNanos;
        private boolean clockRunning;

        /** The next frame counts as a first frame (GL thread). */
        void restartClock() {
            clockRunning = false;
        }

        @Override
        public void onSurfaceCreated(GL10 gl, EGLConfig config) {
            GameLib.surfaceCreated();
        }

        @Override
        public void onSurfaceChanged(GL10 gl, int width, int height) {
            GameLib.surfaceChanged(width, height);
        }

        @Override
        public void onDrawFrame(GL10 gl) {
            final long now = System.nanoTime();
            final double seconds = clockRunning ? (now - lastFrameNanos) / 1e9 : FIRST_FRAME_SECONDS;
            lastFrameNanos = now;
            clockRunning = true;
            GameLib.drawFrame(seconds);
        }
    }

    // --- called by the library, on the GL thread ---------------------------------------------

    /** Work for the UI thread of the activity on screen. */
    private abstract static class UiTask {
        abstract void run(AppActivity activity);
    }

    /** Hands `task` to the UI thread of the activity on screen; logs and drops it when there is none. */
    private static void onUiThread(final String what, final UiTask task) {
        final AppActivity activity = current;
        if (activity == null) {
            Log.w(TAG, what + ": no activity on screen");
            return;
        }
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                if (!activity.isFinishing()) task.run(activity);
            }
        });
    }

    /** Logs a host call that this build has nothing for, on the UI thread where its code would go. */
    private static void notAvailable(final String what, final String plugIn) {
        onUiThread(what, new UiTask() {
            @Override
            void run(AppActivity activity) {
                Log.i(TAG, what + ": " + plugIn);
            }
        });
    }

    /** Shows the banner ad. An ad network's banner view goes here. */
    public static void showAd() {
        notAvailable("showAd", "no ad network in this build");
    }

    /** Hides the banner ad (an ad network's banner view goes here). */
    public static void hideAd() {
        notAvailable("hideAd", "no ad network in this build");
    }

    /** Shows a full-screen ad, if one is ready (an ad network's interstitial goes here). */
    public static void displayInterstitial() {
        notAvailable("displayInterstitial", "no ad network in this build");
    }

    /** Shows a loading indicator (a progress view over the game goes here). */
    public static void showLoadingBar() {
        notAvailable("showLoadingBar", "no loading indicator in this build");
    }

    /** Asks whether to leave the game; yes finishes the activity. */
    public static void showExitPop() {
        onUiThread("showExitPop", new UiTask() {
            @Override
            void run(final AppActivity activity) {
                new AlertDialog.Builder(activity)
                        .setMessage("Do you want to leave the game?")
                        .setPositiveButton("Yes", new DialogInterface.OnClickListener() {
                            @Override
                            public void onClick(DialogInterface dialog, int which) {
                                activity.finish();
                            }
                        })
                        .setNegativeButton("No", null)
                        .show();
            }
        });
    }

    /**
     * Shares the picture at {@code path}. This build has no share sheet (sharing a file needs a
     * content provider for it): it logs, and tells the game the share is over.
     */
    public static void sharePhoto(final String path) {
        onUiThread("sharePhoto", new UiTask() {
            @Override
            void run(AppActivity activity) {
                Log.i(TAG, "sharePhoto: no share sheet in this build for " + path);
                activity.saveShareCallback();
            }
        });
    }

    /**
     * Opens a web address, once a grown-up has answered a sum that a small child cannot: two
     * numbers from 11 to 29, drawn afresh each time, and three answers of which one is right.
     */
    public static void openURL(final String url) {
        onUiThread("openURL", new UiTask() {
            @Override
            void run(AppActivity activity) {
                activity.askGrownUp(url);
            }
        });
    }

    /** Offsets of the wrong answers from the right one: near enough to need the sum worked out. */
    private static final int[] WRONG_OFFSETS = {-11, -10, -9, -1, 1, 9, 10, 11};

    private void askGrownUp(final String url) {
        final int a = 11 + random.nextInt(19);
        final int b = 11 + random.nextInt(19);
        final int right = a + b;
        final int first = random.nextInt(WRONG_OFFSETS.length);
        final int second = (first + 1 + random.nextInt(WRONG_OFFSETS.length - 1)) % WRONG_OFFSETS.length;
        final int[] answers = {right, right + WRONG_OFFSETS[first], right + WRONG_OFFSETS[second]};
        for (int i = answers.length - 1; i > 0; i--) {
            final int j = random.nextInt(i + 1);
            final int kept = answers[i];
            answers[i] = answers[j];
            answers[j] = kept;
        }
        final DialogInterface.OnClickListener[] listeners = new DialogInterface.OnClickListener[answers.length];
        for (int i = 0; i < answers.length; i++) {
            final boolean isRight = answers[i] == right;
            listeners[i] = new DialogInterface.OnClickListener() {
                @Override
                public void onClick(DialogInterface dialog, int which) {
                    if (isRight) openPage(url);
                    else Log.i(TAG, "openURL: wrong answer, the page stays closed");
                }
            };
        }
        new AlertDialog.Builder(this)
                .setTitle("For grown-ups")
                .setMessage("To open the page, answer: what is " + a + " + " + b + "?")
                .setPositiveButton(Integer.toString(answers[0]), listeners[0])
                .setNeutralButton(Integer.toString(answers[1]), listeners[1])
                .setNegativeButton(Integer.toString(answers[2]), listeners[2])
                .show();
    }

    private void openPage(String url) {
        try {
            startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "openURL: nothing on this device opens " + url);
        }
    }

    // --- implemented by the library (any thread) ---------------------------------------------

    /** Squashes the game's view vertically to {@code ratio} (while an ad covers part of it). */
    public native void resetViewScale(float ratio);

    /** Tells the game that a share has finished. */
    public native void saveShareCallback();
}
